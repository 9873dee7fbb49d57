#pragma once
// What the installer says when it crashes: the task "崩溃退出" and the crash
// event, then the tracker released so that they are sent (or staged for the
// next run) before the system ends the process as it would have. Before the
// tracker exists nothing is done. The report runs on a thread of its own
// (platform/CrashFilter.h): the crashed thread may hold a lock the report
// needs, and the process must end all the same.
#include <cstdint>

namespace startup {

// How long the crashed thread waits for the report: the uploads it makes
// are bounded well below this.
constexpr uint32_t kCrashReportWaitMs = 15000;

void RegisterCrashReport();
// The filter's own work (tests call it directly).
void ReportInstallerCrash();

}  // namespace startup
