/*
 * Forwards every tracking call to the ProductTrackerImpl it owns. Each track method passes a
 * lambda to Guarded, and Guarded runs it against that tracker. Guarded does nothing when no
 * tracker is held, and it turns any exception into at most one printed line. setLocale and
 * getPrimaryDistinctId skip Guarded and only test for a held tracker. The wrapper keeps no state
 * besides the owned pointer.
 */
#include "analytics/tracker/ProductTrackerWrapper.h"

#include <iostream>

namespace corvel::tracking {

// A null tracker is accepted: every track call and setLocale then do nothing, and
// getPrimaryDistinctId returns an empty string.
ProductTrackerWrapper::ProductTrackerWrapper(std::unique_ptr<ProductTrackerImpl> tracker)
    : m_Tracker(std::move(tracker)) {}

// operation only names the call in the failure line. call takes the inner tracker as a
// ProductTracker& so that each lambda reaches the implementation through the same virtual
// interface the wrapper overrides.
template <typename Call>
void ProductTrackerWrapper::Guarded(const char* operation, Call call) {
    // With no tracker held the call is dropped silently, and no line is printed either.
    if (!m_Tracker) return;
    try {
        // Whatever the call raises stops here, so a caller never sees an exception from these
        // methods. The printed line is gated on the inner tracker's logger, not on the wrapper's
        // own getLogger, which is always null.
        call(*m_Tracker);
    } catch (...) {
        // Analytics never breaks its caller; the line is the only trace.
        if (m_Tracker->getLogger() != nullptr) std::cout << "Failed to " << operation << std::endl;
    }
}

void ProductTrackerWrapper::trackActivity(const CvContextProperties& context) {
    // The lambda captures the arguments by reference; it runs before Guarded returns, so the
    // references are still valid.
    Guarded("trackActivity", [&](ProductTracker& t) { t.trackActivity(context); });
}

void ProductTrackerWrapper::trackLaunch(const CvContextProperties& context) {
    Guarded("trackLaunch", [&](ProductTracker& t) { t.trackLaunch(context); });
}

void ProductTrackerWrapper::trackLogin(const CvUserInfo& user, bool success, const std::string& reason,
                                       const CvContextProperties& context) {
    Guarded("trackLogin", [&](ProductTracker& t) { t.trackLogin(user, success, reason, context); });
}

void ProductTrackerWrapper::trackClick(const CvEventClick& event, const CvContextProperties& context) {
    Guarded("trackClick", [&](ProductTracker& t) { t.trackClick(event, context); });
}

void ProductTrackerWrapper::trackView(const CvEventView& event, const CvContextProperties& context) {
    Guarded("trackView", [&](ProductTracker& t) { t.trackView(event, context); });
}

void ProductTrackerWrapper::trackCashier(const CvEventCashier& event, const CvContextProperties& context) {
    Guarded("trackCashier", [&](ProductTracker& t) { t.trackCashier(event, context); });
}

void ProductTrackerWrapper::trackShare(const CvEventShare& event, const CvContextProperties& context) {
    Guarded("trackShare", [&](ProductTracker& t) { t.trackShare(event, context); });
}

void ProductTrackerWrapper::trackTask(const CvEventTask& event, const CvContextProperties& context) {
    Guarded("trackTask", [&](ProductTracker& t) { t.trackTask(event, context); });
}

void ProductTrackerWrapper::trackFile(const CvEventFile& event, const CvContextProperties& context) {
    Guarded("trackFile", [&](ProductTracker& t) { t.trackFile(event, context); });
}

void ProductTrackerWrapper::trackOrder(const CvEventOrder& event, const CvContextProperties& context) {
    Guarded("trackOrder", [&](ProductTracker& t) { t.trackOrder(event, context); });
}

void ProductTrackerWrapper::trackPayment(const CvEventPayment& event, const CvContextProperties& context) {
    Guarded("trackPayment", [&](ProductTracker& t) { t.trackPayment(event, context); });
}

void ProductTrackerWrapper::trackUninstall(const std::string& reason, const CvContextProperties& context) {
    Guarded("trackUninstall", [&](ProductTracker& t) { t.trackUninstall(reason, context); });
}

void ProductTrackerWrapper::trackCrash(const std::string& reason) {
    Guarded("trackCrash", [&](ProductTracker& t) { t.trackCrash(reason); });
}

void ProductTrackerWrapper::trackUpdate(const CvEventUpdate& event, const CvContextProperties& context) {
    Guarded("trackUpdate", [&](ProductTracker& t) { t.trackUpdate(event, context); });
}

void ProductTrackerWrapper::trackAppOpenNotification(const CvEventAppOpenNotification* event,
                                                     const CvContextProperties& context) {
    // The event pointer is passed on exactly as given, null included; the wrapper does not check
    // it.
    Guarded("trackAppOpenNotification", [&](ProductTracker& t) { t.trackAppOpenNotification(event, context); });
}

void ProductTrackerWrapper::setLocale(const std::string& locale) {
    // This call is not guarded, so an exception from setLocale reaches the caller.
    if (m_Tracker) m_Tracker->setLocale(locale);
}

std::string ProductTrackerWrapper::getPrimaryDistinctId() {
    return m_Tracker ? m_Tracker->getPrimaryDistinctId() : std::string();
}

// Returns null even when the inner tracker has a logger.
TrackLogger* ProductTrackerWrapper::getLogger() { return nullptr; }

}  // namespace corvel::tracking
