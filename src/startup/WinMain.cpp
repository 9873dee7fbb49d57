// NotavionInstaller.exe: the entry point, with the installer's window on
// the system's own windows.
#include "platform/ProgramEntry.h"
#include "ui/host/win32/Win32Window.h"
#include "platform/SystemLibraries.h"
#include "startup/InstallerRun.h"
#include "ui/windows/CMainWnd.h"

namespace {

// Steps 8 to 10: the window at the system's default place (the skin sizes
// it), centred, and run until it is gone; the run's result is not used.
void RunOnScreen(CMainWnd& mainWnd) {
    host::Win32Window window(mainWnd);
    if (!window.Create(nullptr, startup::kWindowTitle, toolkit::kSkinWindowStyle)) return;
    window.CenterWindow();
    window.ShowModal();
}

}  // namespace

// The command line is read through the configuration, not from here.
extern "C" int __stdcall wWinMain(HINSTANCE__*, HINSTANCE__*, wchar_t*, int) {
    // First of all: no library from the folder the installer was started
    // from (a Downloads folder) may ever load into the elevated process.
    platform::LoadLibrariesFromSystemFolderOnly();
    startup::InstallerRunParts parts;
    parts.startHttpLibrary = &startup::StartCurl;
    parts.stopHttpLibrary = &startup::StopCurl;
    parts.setUpToolkit = [] { host::RegisterShadowClass(); };
    parts.runMainWindow = &RunOnScreen;
    return startup::RunInstaller(parts);
}
