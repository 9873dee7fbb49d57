#pragma once
// The installer's course from its entry point to its exit code: start-up,
// the main window's run, shutdown, in their fixed order. What needs the
// real program (the HTTP library, the toolkit's process set-up, the window
// on the system's screen) comes in as parts, so that tests run the same
// sequence with the window on the headless host.
#include <chrono>
#include <functional>

class CMainWnd;

namespace startup {

// The single-instance guard's name suffix.
constexpr const wchar_t* kInstanceName = L"Installer_Notavion";
// The window's title.
constexpr const wchar_t* kWindowTitle = L"Notavion";
// How long shutdown waits for an upload still running on a thread of its
// own before it leaves the HTTP library running.
constexpr std::chrono::milliseconds kUploadWaitAtExit{10000};
// Exit codes.
constexpr int kExitNormal = 0;
constexpr int kExitAlreadyRunning = -1;

struct InstallerRunParts {
    // Starts the HTTP library; 0 means started.
    std::function<int()> startHttpLibrary;
    std::function<void()> stopHttpLibrary;
    // The toolkit's process set-up before the first window.
    std::function<void()> setUpToolkit;
    // Creates the window with kWindowTitle and the main window style,
    // centres it and runs it until it is gone (or a quit message comes).
    std::function<void(CMainWnd&)> runMainWindow;
};

// Start-up: the crash filter, the HTTP library (a failure is remembered in
// m_CurlReady and reported), the single-instance guard (not acquired: -1 at
// once, with nothing shown or reported), analytics, the command line, the
// toolkit, the main window and its run. Shutdown: the window object
// destroyed (its installation's workers waited for), analytics released
// when enabled (its records flushed), the HTTP library stopped once no
// upload runs (after at most kUploadWaitAtExit; left running otherwise),
// the guard released; 0.
int RunInstaller(const InstallerRunParts& parts);

// libcurl's own start and stop (CURL_GLOBAL_ALL).
int StartCurl();
void StopCurl();

}  // namespace startup
