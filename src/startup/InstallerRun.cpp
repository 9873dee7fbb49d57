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

    if (config.m_IsEnableAnalytics) reporting::ReleaseAnalytics();
    parts.stopHttpLibrary();
    window.reset();
    guard.Release();
    return kExitNormal;
}

}  // namespace startup
