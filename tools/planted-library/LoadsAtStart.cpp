// A program that imports a library the way NotavionInstaller.exe imported
// its non-KnownDLLs before they were delay-loaded: by name, at its start
// (wtsapi32.dll here). Beside a planted library of that name, the planted
// one is what loads: the tests run it to show that the planting works.
#include "platform/win32/Win32.h"

#include <wtsapi32.h>

int main() {
    ::WTSFreeMemory(nullptr);
    return 0;
}
