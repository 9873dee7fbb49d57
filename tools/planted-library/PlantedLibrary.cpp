// A library planted beside a program under a system library's name, as a
// program without administrator rights could drop one into a Downloads
// folder: when the program loads it, it leaves "<its own path>.loaded"
// beside itself. The tests put copies of it beside NotavionInstaller.exe
// and check that none is ever loaded.
#include "platform/win32/Win32.h"

#include <string>

namespace {

void LeaveMark(HINSTANCE self) {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(self, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    const std::wstring mark = std::wstring(path, length) + L".loaded";
    HANDLE file = ::CreateFileW(mark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
}

}  // namespace

// What loads-at-start.exe imports from "wtsapi32.dll", so that the loader
// finds it here and runs this library.
extern "C" __declspec(dllexport) void WINAPI WTSFreeMemory(void*) {}

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) LeaveMark(self);
    return TRUE;
}
