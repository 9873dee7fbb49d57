/*
 * Turns product calls into SDK records while keeping the device and user identity in
 * LocalSettings. init checks the config, resolves the settings paths and settles the identity
 * against the server URL. It then starts the SDK and registers the properties every event carries.
 * Each track method builds its properties, calls Sdk::Track or TrackInstallation, and tells
 * FlushScheduler to flush now or defer. With local services on, a login's profile waits in
 * m_DeferredUser until ReadLocation yields a location. The background sender or the destructor
 * then completes it, and m_SettingsLock and m_DeferredLock guard the state those threads share.
 */
#include "analytics/tracker/ProductTrackerImpl.h"

#include "analytics/sdk/Sdk.h"
#include "analytics/tracker/CvEnums.h"
#include "analytics/tracker/CvException.h"
#include "analytics/tracker/EventProperties.h"
#include "analytics/tracker/FlushScheduler.h"
#include "analytics/tracker/ProfileOccasions.h"
#include "analytics/tracker/SystemFacts.h"
#include "platform/FileSystem.h"
#include "platform/System.h"
#include "utils/Path.h"
#include "utils/Text.h"

namespace corvel::tracking {

using cv_analytics::PropertiesNode;
using cv_analytics::Sdk;

namespace {

// The location service has no endpoint in this product.
constexpr const char* kLocationRequestUrl = "";

constexpr const char* kAppPlatform = "Windows";

bool HasUserId(const CvUserInfo& user) { return !user.userId.empty(); }

}  // namespace

// Delegates with a default LocalServices, so the location service, the sender and the [Local]
// section all stay off.
ProductTrackerImpl::ProductTrackerImpl(TrackerConfig config, cv_analytics::PostFunction post)
    : ProductTrackerImpl(std::move(config), std::move(post), LocalServices{}) {}

ProductTrackerImpl::ProductTrackerImpl(TrackerConfig config, cv_analytics::PostFunction post, LocalServices local)
    : m_Config(std::move(config)),
      m_Post(std::move(post)),
      m_LocalServices(local.enabled),
      m_LocationRequestUrl(local.locationRequestUrl.empty() ? kLocationRequestUrl : local.locationRequestUrl),
      m_SenderPeriod(local.senderPeriod) {
    // [Local] is written only when local services are on, because SaveLocation checks
    // m_KeepLocation.
    m_Settings.m_KeepLocation = m_LocalServices;
}

ProductTrackerImpl::~ProductTrackerImpl() {
    // The sender calls back into this tracker, so its thread ends first.
    // Stopping it before the deferred profile is completed (rather than
    // after) leaves one thread to complete it: with both at it, a sender
    // holding the profile's try-lock without a location would make this
    // teardown skip the profile, and nobody would store it.
    if (m_Sender) m_Sender->Stop();
    // ReadLocation runs first: if no location arrived, the earlier run's [Local] is loaded so the
    // deferred profile can still be completed with it.
    if (m_LocalServices) {
        RestoreLocationIfNoneArrived();
        ApplyDeferredProfile();
    }
    // Only records still counted as pending in FlushScheduler trigger the teardown flush.
    if (FlushScheduler::Pending() > 0) FlushScheduler::FlushAtTeardown();
    if (m_LocalServices) cv_analytics::CvLocationTime::Stop();
    // Only the tracker whose init started the SDK ends it: a tracker whose
    // init failed must not shut down another tracker's instance.
    if (m_SdkStarted) Sdk::Shutdown();
}

void ProductTrackerImpl::init() {
    // m_EventLog starts true, but from init on Record writes no event lines to the logger, since
    // no shown code sets it back to true.
    m_EventLog = false;
    if (m_Config.appName.empty()) CV_RAISE("appName is empty");
    if (m_Config.appVersion.empty()) CV_RAISE("appVersion is empty");
    if (m_Config.appStore.empty()) CV_RAISE("appStore is empty");

    // Started before the settings are read, so a location may arrive while init is still running.
    if (m_LocalServices) cv_analytics::CvLocationTime::Start(m_LocationRequestUrl);
    FlushScheduler::ResetPending();

    // Only with programSettingsFile set does ResolvePaths look for Set.ini beside the running
    // module; an empty folder skips that search.
    const std::wstring programFolder =
        m_Config.programSettingsFile ? Utils::ParentFolder(platform::GetModulePath()) : std::wstring();
    m_Settings.ResolvePaths(m_Config.appName, programFolder, LocalSettings::DefaultBaseFolder());
    // A configured log path replaces the one ResolvePaths chose.
    if (!m_Config.logFilePath.empty()) m_Settings.m_LogFilePath = Utils::Utf8ToWide(m_Config.logFilePath);
    m_Settings.Load();

    m_ServerUrl = m_Config.serverUrl;  // the built-in default is empty as well

    // Forces a logout when the server URL changes or no distinct id is stored. For example, if the
    // file stored URL "a" and the config gives "b", the user id is cleared and the distinct id
    // returns to the primary id. If no primary id is stored either, a fresh device id becomes
    // both. The new URL is then saved so the next run with "b" keeps its identity.
    if (m_Settings.m_Url != m_ServerUrl || m_Settings.m_DistinctId.empty()) {
        m_Settings.m_UserId.clear();
        m_Settings.m_IsLogined = false;
        if (m_Settings.m_PrimaryDistinctId.empty()) {
            m_Settings.m_DistinctId = CreateDeviceId();
            m_Settings.m_PrimaryDistinctId = m_Settings.m_DistinctId;
        } else {
            m_Settings.m_DistinctId = m_Settings.m_PrimaryDistinctId;
        }
        m_Settings.m_Url = m_ServerUrl;
        SaveSettings();
    }
    // A stored login flag without a user id counts as logged out.
    if (m_Settings.m_UserId.empty()) m_Settings.m_IsLogined = false;

    m_Logger = std::make_unique<NativeTrackLogger>();
    m_Logger->Open(m_Settings.m_LogFilePath);

    const bool loggedIn = m_Settings.m_IsLogined;
    // The SDK starts identified by the user id when logged in, and by the device distinct id
    // otherwise.
    const std::string& id = loggedIn ? m_Settings.m_UserId : m_Settings.m_DistinctId;
    if (!Sdk::Init(m_Settings.m_StagingFilePath, m_ServerUrl, id, loggedIn, m_Post))
        CV_RAISE("cv_analytics::Sdk::Init is failed");
    // Set only after Init succeeds, so a tracker whose init raised earlier never shuts the SDK
    // down in its destructor.
    m_SdkStarted = true;

    PropertiesNode super;
    super.SetString("cv_app_id", m_Config.appName);
    super.SetString("$app_version", m_Config.appVersion);
    super.SetString("$app_id", m_Config.appName);
    super.SetString("cv_app_store", m_Config.appStore);
    super.SetString("cv_edition", EditionToString(m_Config.edition));
    if (!m_Config.dlAppId.empty()) super.SetString("cv_dlapp_id", m_Config.dlAppId);
    if (!m_Config.dlAppVersion.empty()) super.SetString("cv_dlapp_version", m_Config.dlAppVersion);
    super.SetString("cv_app_platform", kAppPlatform);
    super.SetString("cv_track_type", "Client");
    super.SetString("cv_sdk_version", kSdkVersion);
    super.SetString("cv_sdk", kSdkName);
    super.SetString("$os", kAppPlatform);
    super.SetString("$os_version", CurrentOsVersionText());
    int width = 0;
    int height = 0;
    platform::GetScreenSize(width, height);
    super.SetNumber("$screen_height", height);
    super.SetNumber("$screen_width", width);
    // cv_user_id is added only when a user id survived the URL check; RememberLogin registers it
    // later otherwise.
    if (!m_Settings.m_UserId.empty()) super.SetString("cv_user_id", m_Settings.m_UserId);
    Sdk::RegisterSuperProperties(super);
    RegisterLocale();

    // Rewritten on every init, so [UninstallInfo] always names the version that ran last.
    m_Settings.SaveUninstallInfo(m_Config.appStore, m_Config.appName, m_Config.appVersion);

    if (m_LocalServices && !m_Sender) {
        // The sender's step is SenderStep, which completes a deferred login profile once a
        // location is known.
        m_Sender = std::make_unique<BackgroundSender>(m_SenderPeriod, [this] { return SenderStep(); });
        // Without a thread the records still go out with the next flush-now
        // event or at teardown.
        m_Sender->Start();
    }
}

void ProductTrackerImpl::RegisterLocale() {
    // The override from setLocale takes part in choosing the locale; registering it again replaces
    // the locale properties for later events.
    const LocaleFacts locale = ResolveLocale(m_LocaleOverride);
    PropertiesNode properties;
    properties.SetString("cv_l10n_locale", locale.locale);
    properties.SetString("cv_l10n_language", locale.language);
    properties.SetString("cv_l10n_country", locale.country);
    Sdk::RegisterSuperProperties(properties);
}

void ProductTrackerImpl::Record(const std::string& event, PropertiesNode properties, bool firstTime,
                                const CvContextProperties* context, CvEventType slot, Flush flush) {
    // The first-time flag and the context slot are added before Track, so they are part of the
    // record the SDK stores.
    if (firstTime) properties.SetBool("$is_first_time", true);
    if (context != nullptr) context->merge(static_cast<int>(slot), properties);
    Sdk::Track(event, properties);
    if (m_EventLog && m_Logger) m_Logger->Write(event + " " + properties.ToJson());
    // A deferred record counts as pending before its step runs: the step may
    // run later on a detached thread, and a teardown in between must still
    // see it and send it.
    if (flush == Flush::kDeferred) FlushScheduler::AddPending(1);
    FlushScheduler::AfterEvent(flush == Flush::kNow);
}

bool ProductTrackerImpl::ReadLocation(cv_analytics::CvLocation& location) {
    // Without local services no location is ever known, so every profile gets a null location.
    if (!m_LocalServices) return false;
    std::lock_guard<std::mutex> lock(m_SettingsLock);
    // The service is polled only until its first location arrives; after that, the copy in
    // m_Settings answers.
    if (!m_LocationArrived) {
        cv_analytics::CvLocation arrived;
        if (cv_analytics::CvLocationTime::ReadLocation(arrived)) {
            m_LocationArrived = true;
            m_Settings.m_Location = std::move(arrived);
            // Written at once, not with the next identity change: a later
            // run whose service never answers restores it from here.
            m_Settings.SaveLocation();
        }
    }
    // An empty ip means no location: none arrived and none was restored.
    if (m_Settings.m_Location.ip.empty()) return false;
    location = m_Settings.m_Location;
    return true;
}

void ProductTrackerImpl::RestoreLocationIfNoneArrived() {
    cv_analytics::CvLocation location;
    if (ReadLocation(location)) return;
    // The lock is taken only after ReadLocation has released it, because the mutex cannot be
    // locked twice by one thread.
    std::lock_guard<std::mutex> lock(m_SettingsLock);
    m_Settings.LoadLocation();
}

void ProductTrackerImpl::SaveSettings() {
    // Serialized with SaveLocation on the sender thread, so two writes to the settings file never
    // interleave.
    std::lock_guard<std::mutex> lock(m_SettingsLock);
    m_Settings.Save();
}

bool ProductTrackerImpl::SenderStep() {
    cv_analytics::CvLocation location;
    // Returns false until a location is known; after that, true only when a deferred profile was
    // stored.
    if (!ReadLocation(location)) return false;  // takes in a location that has just arrived
    return ApplyDeferredProfile();
}

// The install record always carries $is_first_time and is flushed at once. The first-visit profile
// comes after it, and its returned count is added to the pending records.
void ProductTrackerImpl::trackActivity(const CvContextProperties& context) {
    PropertiesNode properties;
    context.merge(static_cast<int>(CvEventType::Activity), properties);
    if (!m_Config.appStore.empty()) properties.SetString("cv_app_store", m_Config.appStore);
    if (!m_Config.appName.empty()) {
        properties.SetString("cv_app_id", m_Config.appName);
        properties.SetString("$app_id", m_Config.appName);
    }
    if (!m_Config.appVersion.empty()) properties.SetString("$app_version", m_Config.appVersion);
    properties.SetString("$ios_install_source", kInstallSource);
    const std::string osVersion = CurrentOsVersionText();
    const std::string userAgent = UserAgent(osVersion, platform::Is64BitSystem());
    if (!userAgent.empty()) properties.SetString("$user_agent", userAgent);
    properties.SetString("$os", kAppPlatform);
    properties.SetString("$os_version", osVersion);
    properties.SetBool("$is_first_time", true);
    Sdk::TrackInstallation("CvEventActivity", properties);
    FlushScheduler::AfterEvent(true);

    cv_analytics::CvLocation location;
    const bool located = ReadLocation(location);
    const ProfileFacts facts{m_Config.appName, m_Config.appVersion, m_Config.appStore, osVersion};
    FlushScheduler::AddPending(FirstVisitProfile(facts, located ? &location : nullptr));
}

void ProductTrackerImpl::trackLaunch(const CvContextProperties& context) {
    PropertiesNode properties;
    // When the context adds nothing for the launch slot, the event is sent without properties.
    if (context.merge(static_cast<int>(CvEventType::Launch), properties)) Sdk::Track("CvEventLaunch", properties);
    else Sdk::Track("CvEventLaunch");
    FlushScheduler::AfterEvent(true);
    // A launch profile is written only for a stored user id.
    if (!m_Settings.m_UserId.empty()) {
        cv_analytics::CvLocation location;
        const bool located = ReadLocation(location);
        FlushScheduler::AddPending(LaunchProfile(located ? &location : nullptr));
    }
}

void ProductTrackerImpl::trackLogin(const CvUserInfo& user, bool success, const std::string& reason,
                                    const CvContextProperties& context) {
    const std::string userType = UserTypeToString(user.userType);
    PropertiesNode properties;
    if (!user.userId.empty()) {
        properties.SetString("cv_user_id", user.userId);
        properties.SetString("cv_login_id", user.userId);
    }
    properties.SetString("cv_type", userType);
    properties.SetString("cv_result", success ? "Success" : "Fail");
    if (!reason.empty()) properties.SetString("cv_reason", reason);

    // The user id alone decides the first-time flag and RememberLogin; success only changes
    // cv_result.
    const bool hasUser = HasUserId(user);
    if (hasUser) properties.SetBool("$is_first_time", true);
    context.merge(static_cast<int>(CvEventType::Login), properties);
    Sdk::Track("CvEventLogin", properties);
    if (hasUser) RememberLogin(user);
    FlushScheduler::AfterEvent(true);
}

void ProductTrackerImpl::RememberLogin(const CvUserInfo& user) {
    m_Settings.m_VipLevel = user.vipLevel;
    // The SDK login, distinct id switch and cv_user_id registration run only when no user is
    // logged in yet. A later login with another id changes only the VIP level and the profile.
    if (!m_Settings.m_IsLogined || m_Settings.m_UserId.empty()) {
        Sdk::Login(user.userId);
        m_Settings.m_IsLogined = true;
        m_Settings.m_UserId = user.userId;
        m_Settings.m_DistinctId = user.userId;
        Sdk::SetDistinctId(user.userId, true);
        PropertiesNode userIdProperty;
        userIdProperty.SetString("cv_user_id", user.userId);
        Sdk::RegisterSuperProperties(userIdProperty);
    }
    SaveSettings();
    cv_analytics::CvLocation location;
    // With a location, the profile goes out now with time -1. Without one, it waits in
    // KeepDeferredProfile together with the login time.
    if (ReadLocation(location)) FlushScheduler::AddPending(UserProfile(user, -1, &location));
    else KeepDeferredProfile(user);
}

void ProductTrackerImpl::KeepDeferredProfile(const CvUserInfo& user) {
    // A try-lock, so an event thread never waits while the sender holds the deferred profile.
    std::unique_lock<std::mutex> lock(m_DeferredLock, std::try_to_lock);
    if (!lock.owns_lock()) return;  // busy: this login's profile is not kept
    m_DeferredUser = std::make_unique<CvUserInfo>(user);
    m_DeferredTimeMs = NowMilliseconds();
}

bool ProductTrackerImpl::ApplyDeferredProfile() {
    std::unique_lock<std::mutex> lock(m_DeferredLock, std::try_to_lock);
    // Busy or empty returns false. Without a location, the profile stays kept for the next sender
    // step or for teardown.
    if (!lock.owns_lock() || !m_DeferredUser) return false;
    cv_analytics::CvLocation location;
    if (!ReadLocation(location)) return false;
    // The profile carries the time of the login, not of this call.
    FlushScheduler::AddPending(UserProfile(*m_DeferredUser, m_DeferredTimeMs, &location));
    m_DeferredUser.reset();
    // Back to -1, the same value an immediate profile uses.
    m_DeferredTimeMs = -1;
    return true;
}

void ProductTrackerImpl::trackClick(const CvEventClick& event, const CvContextProperties& context) {
    // Click, view, cashier, share, task, file, order and app-open records carry $is_first_time and
    // are flushed deferred, so they count as pending until their step runs.
    Record("CvEventClick", ClickProperties(event), true, &context, CvEventType::Click, Flush::kDeferred);
}

void ProductTrackerImpl::trackView(const CvEventView& event, const CvContextProperties& context) {
    Record("CvEventView", ViewProperties(event), true, &context, CvEventType::View, Flush::kDeferred);
}

void ProductTrackerImpl::trackCashier(const CvEventCashier& event, const CvContextProperties& context) {
    Record("CvEventCashier", CashierProperties(event), true, &context, CvEventType::Cashier, Flush::kDeferred);
}

void ProductTrackerImpl::trackShare(const CvEventShare& event, const CvContextProperties& context) {
    Record("CvEventShare", ShareProperties(event), true, &context, CvEventType::Share, Flush::kDeferred);
}

void ProductTrackerImpl::trackTask(const CvEventTask& event, const CvContextProperties& context) {
    Record("CvEventTask", TaskProperties(event), true, &context, CvEventType::Task, Flush::kDeferred);
}

void ProductTrackerImpl::trackFile(const CvEventFile& event, const CvContextProperties& context) {
    Record("CvEventFile", FileProperties(event), true, &context, CvEventType::File, Flush::kDeferred);
}

void ProductTrackerImpl::trackOrder(const CvEventOrder& event, const CvContextProperties& context) {
    Record("CvEventOrder", OrderProperties(event), true, &context, CvEventType::Order, Flush::kDeferred);
}

void ProductTrackerImpl::trackPayment(const CvEventPayment& event, const CvContextProperties& context) {
    // A payment is flushed at once, then the payment profile adds its own pending count.
    Record("CvEventPayment", PaymentProperties(event), true, &context, CvEventType::Payment, Flush::kNow);
    cv_analytics::CvLocation location;
    const bool located = ReadLocation(location);
    FlushScheduler::AddPending(PaymentProfile(static_cast<double>(event.paidAmount), located ? &location : nullptr));
    // A successful payment raises the stored VIP level to 1 and saves it.
    if (*event.result == static_cast<int>(CvResult::Success)) {
        m_Settings.m_VipLevel = 1;
        SaveSettings();
    }
}

void ProductTrackerImpl::trackUninstall(const std::string& reason, const CvContextProperties& context) {
    PropertiesNode properties;
    if (!reason.empty()) properties.SetString("cv_uninstall_reason", reason);
    // Uninstall, crash and update records are flushed at once and carry no first-time flag.
    Record("CvEventUninstall", std::move(properties), false, &context, CvEventType::Uninstall, Flush::kNow);
}

void ProductTrackerImpl::trackCrash(const std::string& reason) {
    PropertiesNode properties;
    if (!reason.empty()) properties.SetString("app_crashed_reason", reason);
    // With no context, Record skips the merge, so a crash record has only its reason.
    Record("AppCrashed", std::move(properties), false, nullptr, CvEventType::Crashed, Flush::kNow);
}

void ProductTrackerImpl::trackUpdate(const CvEventUpdate& event, const CvContextProperties& context) {
    Record("CvEventUpdate", UpdateProperties(event), false, &context, CvEventType::Update, Flush::kNow);
}

void ProductTrackerImpl::trackAppOpenNotification(const CvEventAppOpenNotification* event,
                                                  const CvContextProperties& context) {
    Record("AppOpenNotification", AppOpenNotificationProperties(event), true, &context,
           CvEventType::AppOpenNotification, Flush::kDeferred);
}

void ProductTrackerImpl::setLocale(const std::string& locale) {
    m_LocaleOverride = locale;
    // Takes effect immediately, because RegisterLocale registers the locale properties again.
    RegisterLocale();
}

std::string ProductTrackerImpl::getPrimaryDistinctId() { return m_Settings.m_PrimaryDistinctId; }

TrackLogger* ProductTrackerImpl::getLogger() { return m_Logger.get(); }

}  // namespace corvel::tracking
