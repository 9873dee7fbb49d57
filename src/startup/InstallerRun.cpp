#include "startup/InstallerRun.h"

#include "analytics/reporting/InstallerReporting.h"
#include "config/InstallerConfig.h"
#include "startup/CrashReport.h"
#include "ui/windows/CMainWnd.h"
#include "utils/InstanceMutex.h"

#include <memory>

namespace startup {

namespace reporting = corvel::reporting;

int RunInstaller(const InstallerRunParts& parts) {
    InstallerConfig& config = InstallerConfig::Instance();

    RegisterCrashReport();
    if (parts.startHttpLibrary() != 0) {
        // The installer goes on; only the segmented downloader needs the flag.
        config.m_CurlReady = false;
        reporting::ReportTask(L"libcurl初始化失败", L"", 0, {{L"AB", L"IN"}});
    }

    Utils::InstanceMutex guard;
    guard.m_NameSuffix = kInstanceName;
    guard.Acquire();
    if (!guard.IsAcquired()) return kExitAlreadyRunning;

    // The tracker is made from the file's settings: the command line is
    // applied after it.
    reporting::InitAnalytics();
    config.ApplyCommandLine();

    parts.setUpToolkit();
    auto window = std::make_unique<CMainWnd>();
    parts.runMainWindow(*window);

    // The window first: it stops the installation and waits for its
    // workers (a download's transfer among them, bounded everywhere), so
    // that no transfer runs when libcurl stops.
    window.reset();
    if (config.m_IsEnableAnalytics) reporting::ReleaseAnalytics();
    // A flush that runs on a thread of its own may still be uploading. If
    // it has not ended in time, libcurl is left as it is: the process ends
    // anyway, and a transfer must never outlive its library.
    if (reporting::WaitForUploads(kUploadWaitAtExit)) parts.stopHttpLibrary();
    guard.Release();
    return kExitNormal;
}

}  // namespace startup
