#pragma once
// The product tracker's interface: one operation per product event. The
// implementation raises CvException for bad input; callers go through
// ProductTrackerWrapper, which swallows every error.
#include "analytics/tracker/CvContextProperties.h"
#include "analytics/tracker/CvEvents.h"

#include <string>

namespace corvel::tracking {

class TrackLogger;

class ProductTracker {
public:
    virtual ~ProductTracker() = default;
    virtual void trackActivity(const CvContextProperties& context) = 0;
    virtual void trackLaunch(const CvContextProperties& context) = 0;
    virtual void trackLogin(const CvUserInfo& user, bool success, const std::string& reason,
                            const CvContextProperties& context) = 0;
    virtual void trackClick(const CvEventClick& event, const CvContextProperties& context) = 0;
    virtual void trackView(const CvEventView& event, const CvContextProperties& context) = 0;
    virtual void trackCashier(const CvEventCashier& event, const CvContextProperties& context) = 0;
    virtual void trackShare(const CvEventShare& event, const CvContextProperties& context) = 0;
    virtual void trackTask(const CvEventTask& event, const CvContextProperties& context) = 0;
    virtual void trackFile(const CvEventFile& event, const CvContextProperties& context) = 0;
    virtual void trackOrder(const CvEventOrder& event, const CvContextProperties& context) = 0;
    virtual void trackPayment(const CvEventPayment& event, const CvContextProperties& context) = 0;
    virtual void trackUninstall(const std::string& reason, const CvContextProperties& context) = 0;
    virtual void trackCrash(const std::string& reason) = 0;
    virtual void trackUpdate(const CvEventUpdate& event, const CvContextProperties& context) = 0;
    virtual void trackAppOpenNotification(const CvEventAppOpenNotification* event,
                                          const CvContextProperties& context) = 0;
    // locale is language "_" country, e.g. "zh_CN".
    virtual void setLocale(const std::string& locale) = 0;
    virtual std::string getPrimaryDistinctId() = 0;
    // The track logger, or none before init opened it.
    virtual TrackLogger* getLogger() = 0;
};

}  // namespace corvel::tracking
