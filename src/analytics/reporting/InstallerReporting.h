#pragma once
// The installer's own analytics reports. Each operation does nothing while
// analytics is disabled (InstallerConfig::m_IsEnableAnalytics) or while no
// tracker is held (a report before InitAnalytics is dropped). None of them
// ever raises: tracker errors are swallowed by the tracker wrapper, and a
// malformed A/B value only leaves "cvc_ab" out.
//
// Any thread may report (the UI, download workers, the crash filter).
#include <chrono>
#include <map>
#include <string>

namespace corvel::reporting {

// Wide key to wide value; only "AB" (the A/B group) is read.
using ReportParams = std::map<std::wstring, std::wstring>;

// Creates the process's tracker from InstallerConfig: app name = product
// name + downloader suffix, version, app store = the installer's file name,
// download-app id and version, the configured collection endpoint.
void InitAnalytics();
// One "CvEventTask" with the task name, the reason (when not empty), the
// elapsed seconds and the result "Success".
void ReportTask(const std::wstring& taskName, const std::wstring& reason, float elapsedSeconds,
                ReportParams params);
// One "CvEventClick" of a button.
void ReportClick(ReportParams params, const std::wstring& buttonName);
// One "CvEventView" of the installing page.
void ReportView(ReportParams params);
// One "AppCrashed" with the reason "崩溃".
void ReportCrash();
// Releases the tracker; its teardown flushes what is pending, and what
// cannot be sent stays in the staging file for the next run.
void ReleaseAnalytics();
// Waits at most limit for uploads still running on a thread of their own
// (a flush after a failed upload); true when none runs any more, enabled
// or not. Call before libcurl is stopped.
bool WaitForUploads(std::chrono::milliseconds limit);

}  // namespace corvel::reporting
