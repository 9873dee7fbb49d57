#pragma once
// What the installer says when it crashes: the task "崩溃退出" and the crash
// event, from whichever thread crashed, then the tracker released so that
// they are sent (or staged for the next run) before the system ends the
// process as it would have. Before the tracker exists nothing is done.
namespace startup {

void RegisterCrashReport();
// The filter's own work (tests call it directly).
void ReportInstallerCrash();

}  // namespace startup
