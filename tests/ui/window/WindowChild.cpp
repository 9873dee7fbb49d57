// A program that opens one skinned window, for the tests of what a window
// does when its skin cannot be loaded (the process ends there).
//   window_child SKINFILE [--hold]
// Exit codes: 0 the window is there without a control tree (the program
// has no skin resource); 2 the window has a tree (the skin loaded); 3 the
// window could not be created. A skin file that is missing or malformed
// ends the program inside the creation, with the code the window chooses.
// With --hold the program, once the window is created, prints
// "window <handle>" (decimal) and a new line and runs its messages until a
// quit message, so that a test looks at the screen while it still runs.
#include "ui/host/win32/Win32Window.h"
#include "ui/toolkit/frame/CSkinFrame.h"

#include <cstdint>
#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 64;
    const bool hold = argc > 2 && std::wstring(argv[2]) == L"--hold";
    host::RegisterShadowClass();
    toolkit::CSkinFrame frame(toolkit::InstallerWindowParams(argv[1]));
    host::Win32Window window(frame);
    if (!window.Create(nullptr, L"Notavion", toolkit::kSkinWindowStyle)) return 3;
    if (hold) {
        std::printf("window %llu\n", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window.Handle())));
        std::fflush(stdout);
        host::RunMessageLoop();
    }
    return frame.Root() ? 2 : 0;
}
