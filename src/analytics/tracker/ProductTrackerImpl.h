#pragma once
// The product tracker: configured once with the product's identity, it keeps
// the device and user identity in the local analytics settings, registers
// the properties every event carries, and turns each product event into one
// SDK "track" record followed by the flush step. Every contract violation
// raises CvException before anything is recorded for that event.
//
// One tracker per process: init starts the SDK instance and the destructor
// shuts it down (after up to 3 flush-all attempts while records are
// pending, so unsent records end in the staging file).
#include "analytics/sdk/LocationTime.h"
#include "analytics/sdk/RecordStore.h"
#include "analytics/tracker/LocalSettings.h"
#include "analytics/tracker/ProductTracker.h"
#include "analytics/tracker/TrackLogger.h"
#include "analytics/tracker/TrackerConfig.h"

#include <memory>
#include <mutex>
#include <string>

namespace corvel::tracking {

class ProductTrackerImpl : public ProductTracker {
public:
    static constexpr const char* kSdkVersion = "3.3.8";
    static constexpr const char* kSdkName = "WindowsCPP";

    // post replaces the HTTP upload (tests); the default posts with libcurl.
    explicit ProductTrackerImpl(TrackerConfig config, cv_analytics::PostFunction post = nullptr);
    ~ProductTrackerImpl() override;
    ProductTrackerImpl(const ProductTrackerImpl&) = delete;
    ProductTrackerImpl& operator=(const ProductTrackerImpl&) = delete;

    // Run once right after construction. Raises for a missing app name,
    // version or store (before any file is touched) and when the SDK cannot
    // start; the tracker then stays as far as init got.
    void init();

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
    void setLocale(const std::string& locale) override;
    std::string getPrimaryDistinctId() override;
    TrackLogger* getLogger() override;

    // The identity as init and the login left it (tests and diagnostics).
    const LocalSettings& Settings() const { return m_Settings; }

private:
    enum class Flush { kNow, kDeferred };

    // "$is_first_time" (when asked), the context slot, Track, flush step.
    void Record(const std::string& event, cv_analytics::PropertiesNode properties, bool firstTime,
                const CvContextProperties* context, CvEventType slot, Flush flush);
    void RegisterLocale();
    // A login with a user id: the sign-up on the first one, the stored
    // identity, and the user profile now or once a location is known.
    void RememberLogin(const CvUserInfo& user);
    // The location, when the location service has delivered one.
    bool ReadLocation(cv_analytics::CvLocation& location) const;
    void KeepDeferredProfile(const CvUserInfo& user);
    void ApplyDeferredProfile();

    const TrackerConfig m_Config;
    const cv_analytics::PostFunction m_Post;
    // Fixed off in this product: no location service, no background
    // sender, no location in the settings file.
    const bool m_LocalServices = false;
    bool m_EventLog = true;
    bool m_SdkStarted = false;
    std::string m_ServerUrl;
    std::string m_LocaleOverride;
    LocalSettings m_Settings;
    std::unique_ptr<NativeTrackLogger> m_Logger;

    // A login's profile waits here until a location is known.
    std::mutex m_DeferredLock;
    std::unique_ptr<CvUserInfo> m_DeferredUser;
    int64_t m_DeferredTimeMs = -1;
};

}  // namespace corvel::tracking
