/*
 * Turns installer moments (a task finished, a button clicked, the installing page shown, a crash)
 * into tracker events. Every report first checks the analytics switch in InstallerConfig and then
 * takes the held tracker, so a report made before InitAnalytics or after ReleaseAnalytics is
 * dropped. An optional A/B group from the params goes with the event as a context property scoped
 * to that event's type. The order is InitAnalytics, then the reports, then ReleaseAnalytics, then
 * WaitForUploads before libcurl is stopped.
 */
#include "analytics/reporting/InstallerReporting.h"

#include "analytics/tracker/CvEnums.h"
#include "analytics/tracker/CvException.h"
#include "analytics/tracker/FlushScheduler.h"
#include "analytics/tracker/TrackerHolder.h"
#include "config/InstallerConfig.h"
#include "utils/Text.h"

namespace corvel::reporting {

using tracking::CvContextProperties;
using tracking::CvEventType;

namespace {

// The params key is wide, as ReportParams is, while the property name is the tracker's narrow
// UTF-8 key.
const wchar_t* const kAbKey = L"AB";
const char* const kAbProperty = "cvc_ab";
const char* const kInstallingViewName = "安装中";
const char* const kCrashReason = "崩溃";

// The switch is read again on every call, so each report checks it anew.
bool Enabled() { return InstallerConfig::Instance().m_IsEnableAnalytics; }

// The A/B group for the one event slot; a value the check rejects is left
// out rather than losing the report.
CvContextProperties AbContext(const ReportParams& params, CvEventType slot) {
    CvContextProperties context;
    const auto found = params.find(kAbKey);
    // With no "AB" entry the context is empty, and the event is still sent.
    if (found == params.end()) return context;
    const std::string value = Utils::WideToUtf8(found->second);
    try {
        // The property is scoped only to the slot's event type, so a group set for a click does
        // not mark a view. A CvException from the check or the set is caught, so the event goes
        // out without the property.
        if (CvContextProperties::isValidABValue(value))
            context.setProperty(kAbProperty, value, {static_cast<int>(slot)});
    } catch (const tracking::CvException&) {
    }
    return context;
}

}  // namespace

void InitAnalytics() {
    if (!Enabled()) return;
    const InstallerConfig& config = InstallerConfig::Instance();
    tracking::TrackerConfig tracker;
    tracker.appName = Utils::WideToUtf8(config.m_ProductName + config.m_DlAppNameSuffix);
    tracker.appVersion = Utils::WideToUtf8(config.m_Version);
    tracker.appStore = Utils::WideToUtf8(config.m_ExeName);
    tracker.dlAppId = Utils::WideToUtf8(config.m_ProductName);
    tracker.dlAppVersion = Utils::WideToUtf8(config.m_DlAppVersion);
    // The edition is fixed here rather than taken from the config.
    tracker.edition = static_cast<int>(tracking::CvEdition::China);
    tracker.serverUrl = Utils::WideToUtf8(config.m_AnalyticsServerUrl);
    // The installer runs elevated from wherever it was downloaded to: a
    // "Set.ini" found beside it is not the product's, and must not choose
    // where it writes its settings and its queue of records.
    tracker.programSettingsFile = false;
    tracking::CreateTracker(tracker);
}

void ReportTask(const std::wstring& taskName, const std::wstring& reason, float elapsedSeconds,
                ReportParams params) {
    if (!Enabled()) return;
    const auto tracker = tracking::HeldTracker();
    if (!tracker) return;
    tracking::CvEventTask event;
    event.name = Utils::WideToUtf8(taskName);
    event.reason = Utils::WideToUtf8(reason);
    event.elapsed = tracking::CvValue(elapsedSeconds);
    // The result is always Success, whatever the reason says.
    event.result = tracking::CvValue(static_cast<int>(tracking::CvResult::Success));
    tracker->trackTask(event, AbContext(params, CvEventType::Task));
}

void ReportClick(ReportParams params, const std::wstring& buttonName) {
    if (!Enabled()) return;
    const auto tracker = tracking::HeldTracker();
    if (!tracker) return;
    tracking::CvEventClick event;
    event.name = Utils::WideToUtf8(buttonName);
    event.clickType = static_cast<int>(tracking::CvClickType::Button);
    tracker->trackClick(event, AbContext(params, CvEventType::Click));
}

void ReportView(ReportParams params) {
    if (!Enabled()) return;
    const auto tracker = tracking::HeldTracker();
    if (!tracker) return;
    tracking::CvEventView event;
    event.name = kInstallingViewName;
    tracker->trackView(event, AbContext(params, CvEventType::View));
}

void ReportCrash() {
    if (!Enabled()) return;
    // A crash carries no A/B context. The tracker is taken inside the condition, so nothing is
    // sent when none is held.
    if (const auto tracker = tracking::HeldTracker()) tracker->trackCrash(kCrashReason);
}

void ReleaseAnalytics() {
    if (!Enabled()) return;
    tracking::ReleaseTracker();
}

// This is not gated by Enabled, so it still answers when analytics is off.
bool WaitForUploads(std::chrono::milliseconds limit) { return tracking::FlushScheduler::WaitForDetachedSteps(limit); }

}  // namespace corvel::reporting
