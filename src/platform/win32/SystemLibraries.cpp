#include "platform/SystemLibraries.h"

#include "platform/win32/Win32.h"

#include <delayimp.h>

namespace platform {

namespace {

// LOAD_LIBRARY_SEARCH_SYSTEM32, which the Vista headers do not define.
constexpr DWORD kSearchSystemFolder = 0x00000800;

// Loads the system library named name (ASCII, as the delay-load table
// holds it) from the system folder, by its full path. A 32-bit program on
// 64-bit Windows asks for "system32" and the file system gives it its
// SysWOW64 folder. LOAD_WITH_ALTERED_SEARCH_PATH: the library's own
// imports are looked for in its folder first, not in the program's.
HMODULE LoadFromSystemFolder(const char* name) {
    wchar_t path[MAX_PATH];
    const UINT folder = ::GetSystemDirectoryW(path, MAX_PATH);
    if (folder == 0 || folder >= MAX_PATH) return nullptr;
    size_t length = folder;
    path[length++] = L'\\';
    for (const char* c = name; *c; ++c) {
        // Library names in the table are ASCII; anything else is not ours.
        if (static_cast<unsigned char>(*c) >= 0x80 || *c == '\\' || *c == '/' || length + 1 >= MAX_PATH)
            return nullptr;
        path[length++] = static_cast<wchar_t>(*c);
    }
    path[length] = L'\0';
    return ::LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// The C runtime's delay-load helper asks this hook before it loads a
// library itself (with LoadLibraryA, which would search the program's
// folder first). A module handed back is used; a library that cannot be
// loaded so makes the helper raise its failure, as a missing system
// library would anyway.
FARPROC WINAPI OnDelayLoad(unsigned notification, PDelayLoadInfo info) {
    if (notification != dliNotePreLoadLibrary || !info || !info->szDll) return nullptr;
    return reinterpret_cast<FARPROC>(LoadFromSystemFolder(info->szDll));
}

}  // namespace

void LoadLibrariesFromSystemFolderOnly() {
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    const auto setDefault = kernel ? reinterpret_cast<SetDefaultDllDirectoriesFunction>(
                                         reinterpret_cast<void*>(::GetProcAddress(kernel, "SetDefaultDllDirectories")))
                                   : nullptr;
    if (setDefault && setDefault(kSearchSystemFolder)) return;
    ::SetDllDirectoryW(L"");
}

}  // namespace platform

// Read by the C runtime's __delayLoadHelper2 (mingw-w64's delayimp). Being
// defined here, with the function every program calls first, it is linked
// in place of the runtime's empty default.
extern "C" PfnDliHook __pfnDliNotifyHook2;
PfnDliHook __pfnDliNotifyHook2 = &platform::OnDelayLoad;
