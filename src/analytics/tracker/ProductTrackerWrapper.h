#pragma once
// The tracker callers use: it forwards every operation to the product
// tracker it owns and swallows whatever that raises. A swallowed error is
// reported as one "Failed to <operation>" line on standard output, and only
// when the tracker has a track logger (that is, its init got that far).
#include "analytics/tracker/ProductTrackerImpl.h"

#include <memory>

namespace corvel::tracking {

class ProductTrackerWrapper : public ProductTracker {
public:
    explicit ProductTrackerWrapper(std::unique_ptr<ProductTrackerImpl> tracker);

    void trackActivity(const CvContextProperties& context) override;
    void trackLaunch(const CvContextProperties& context) override;
    void trackLogin(const CvUserInfo& user, bool success, const std::string& reason,
                    const CvContextProperties& context) override;
    void trackClick(const CvEventClick& event, const CvContextProperties& context) override;
    void trackView(const CvEventView& event, const CvContextProperties& context) override;
    void trackCashier(const CvEventCashier& event, const CvContextProperties& context) override;
    void trackShare(const CvEventShare& event, const CvContextProperties& context) override;
    void trackTask(const CvEventTask& event, const CvContextProperties& context) override;
    void trackFile(const CvEventFile& event, const CvContextProperties& context) override;
    void trackOrder(const CvEventOrder& event, const CvContextProperties& context) override;
    void trackPayment(const CvEventPayment& event, const CvContextProperties& context) override;
    void trackUninstall(const std::string& reason, const CvContextProperties& context) override;
    void trackCrash(const std::string& reason) override;
    void trackUpdate(const CvEventUpdate& event, const CvContextProperties& context) override;
    void trackAppOpenNotification(const CvEventAppOpenNotification* event,
                                  const CvContextProperties& context) override;
    // Forwarded without catching.
    void setLocale(const std::string& locale) override;
    // Empty without a tracker.
    std::string getPrimaryDistinctId() override;
    // Always none: the wrapper has no logger of its own.
    TrackLogger* getLogger() override;

private:
    template <typename Call>
    void Guarded(const char* operation, Call call);

    std::unique_ptr<ProductTrackerImpl> m_Tracker;
};

}  // namespace corvel::tracking
