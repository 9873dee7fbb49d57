#include "startup/CrashReport.h"

#include "analytics/reporting/InstallerReporting.h"
#include "config/InstallerConfig.h"
#include "platform/CrashFilter.h"

namespace startup {

void ReportInstallerCrash() {
    corvel::reporting::ReportTask(L"崩溃退出", L"", 0, {{L"AB", L"IN"}});
    corvel::reporting::ReportCrash();
    // The crash event's upload runs on a thread of its own once an upload
    // has failed, and the process ends as soon as this returns: releasing
    // the tracker here waits (bounded) for the records to go out, and keeps
    // in the staging file what could not, for the next run.
    if (InstallerConfig::Instance().m_IsEnableAnalytics) corvel::reporting::ReleaseAnalytics();
}

void RegisterCrashReport() { platform::SetCrashFilter(&ReportInstallerCrash, kCrashReportWaitMs); }

}  // namespace startup
