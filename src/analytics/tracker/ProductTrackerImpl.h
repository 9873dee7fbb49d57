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
//
// Local services (off in the product): the location-and-time service, a
// background sender that uploads pending records every period, and the
// [Local] settings section that keeps the last location for later runs.
#include "analytics/sdk/LocationTime.h"
#include "analytics/sdk/RecordStore.h"
#include "analytics/tracker/BackgroundSender.h"
#include "analytics/tracker/LocalSettings.h"
#include "analytics/tracker/ProductTracker.h"
#include "analytics/tracker/TrackLogger.h"
#include "analytics/tracker/TrackerConfig.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

namespace corvel::tracking {

// The tracker's local-services switch and what its services use. The
// product constructs the tracker without it (all off); tests turn it on
// with a loopback location endpoint and a short sender period.
struct LocalServices {
    bool enabled = false;
    // The location service's endpoint; empty selects the built-in one,
    // which is empty as well (every request fails at once).
    std::string locationRequestUrl;
    std::chrono::milliseconds senderPeriod = BackgroundSender::kDefaultPeriod;
};

class ProductTrackerImpl : public ProductTracker {
public:
    static constexpr const char* kSdkVersion = "3.3.8";
    static constexpr const char* kSdkName = "WindowsCPP";

    // post replaces the HTTP upload (tests); the default posts with libcurl.
    // Local services stay off.
    explicit ProductTrackerImpl(TrackerConfig config, cv_analytics::PostFunction post = nullptr);
    // With the local services as given. init starts the location service and
    // the background sender; the destructor stops the sender (waiting for
    // its thread) before it touches anything the sender uses.
    ProductTrackerImpl(TrackerConfig config, cv_analytics::PostFunction post, LocalServices local);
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
    // The location, when the location service has delivered one (kept in
    // [Local] the first time) or teardown restored one. Any thread.
    bool ReadLocation(cv_analytics::CvLocation& location);
    // At teardown: the location of an earlier run when none arrived in this one.
    void RestoreLocationIfNoneArrived();
    // Writes the settings file; the sender writes [Local] concurrently.
    void SaveSettings();
    void KeepDeferredProfile(const CvUserInfo& user);
    // True when a deferred profile was stored now that a location is known.
    bool ApplyDeferredProfile();
    // The background sender's step after each wait (its thread).
    bool SenderStep();

    const TrackerConfig m_Config;
    const cv_analytics::PostFunction m_Post;
    // Off in the product (the two-argument constructor): no location
    // service, no background sender, no location in the settings file.
    const bool m_LocalServices;
    const std::string m_LocationRequestUrl;
    const std::chrono::milliseconds m_SenderPeriod;
    bool m_EventLog = true;
    bool m_SdkStarted = false;
    std::string m_ServerUrl;
    std::string m_LocaleOverride;
    LocalSettings m_Settings;
    // Guards m_Settings.m_Location and m_LocationArrived, and keeps the
    // writes of the settings file (event threads, sender) from interleaving.
    std::mutex m_SettingsLock;
    bool m_LocationArrived = false;
    std::unique_ptr<NativeTrackLogger> m_Logger;

    // A login's profile waits here until a location is known.
    std::mutex m_DeferredLock;
    std::unique_ptr<CvUserInfo> m_DeferredUser;
    int64_t m_DeferredTimeMs = -1;

    // Last, so that even an unwinding constructor or destructor stops the
    // thread before the state it uses goes away.
    std::unique_ptr<BackgroundSender> m_Sender;
};

}  // namespace corvel::tracking
