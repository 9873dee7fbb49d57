/*
 * Writes user-profile properties through NativeUserTracker's static Profile* calls for four
 * occasions: first visit, launch, login and payment. Each property counts 1 when the writer
 * reports it stored and 0 otherwise, and each occasion returns the sum of its counts. Every
 * occasion also appends the location profile. Every occasion except payment also writes the three
 * visit dates.
 */
#include "analytics/tracker/ProfileOccasions.h"

#include "analytics/tracker/NativeUserTracker.h"

#include <chrono>

namespace corvel::tracking {

namespace {

using Writer = NativeUserTracker;

int SetText(const std::string& key, const std::string& value) {
    return Writer::ProfileUserPropertyString(key, value) ? 1 : 0;
}

// An empty value is not written and counts 0, so an older stored value stays in place.
int SetTextIfAny(const std::string& key, const std::string& value) {
    return value.empty() ? 0 : SetText(key, value);
}

int SetDate(const std::string& key, int64_t value) { return Writer::ProfileUserPropertyDateTime(key, value) ? 1 : 0; }

// All three keys get the same time, so this returns between 0 and 3.
int VisitDates(int64_t timeMs) {
    return SetDate("$first_visit_time", timeMs) + SetDate("cv_first_visit_date", timeMs) +
           SetDate("cv_last_visit_date", timeMs);
}

}  // namespace

// Wall-clock time from system_clock, so it follows any change to the system clock.
int64_t NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Returns between 0 and 5, one for each non-empty field the writer accepted.
int LocationProfile(const cv_analytics::CvLocation* location) {
    if (location == nullptr) return 0;
    return SetTextIfAny("cv_ip", location->ip) + SetTextIfAny("cv_country", location->country) +
           SetTextIfAny("cv_country_code", location->countryCode) + SetTextIfAny("cv_province", location->province) +
           SetTextIfAny("cv_city", location->city);
}

// With every write accepted and a location that has all five fields, the count is 3 visit dates
// plus 7 fixed properties plus 5 location fields, which makes 15.
int FirstVisitProfile(const ProfileFacts& facts, const cv_analytics::CvLocation* location) {
    int stored = VisitDates(NowMilliseconds());
    stored += SetText("cv_os", "Windows");
    stored += SetText("cv_os_version", facts.osVersion);
    stored += SetText("cv_app_store", facts.appStore);
    stored += SetText("cv_app_platform", "Windows");
    stored += SetText("cv_last_app_id", facts.appName);
    stored += SetText("cv_last_app_version", facts.appVersion);
    stored += SetText("$ios_install_source", kInstallSource);
    return stored + LocationProfile(location);
}

int LaunchProfile(const cv_analytics::CvLocation* location) {
    return VisitDates(NowMilliseconds()) + LocationProfile(location);
}

// created, lastLogin and vipEndDate are taken as seconds and stored as milliseconds; a created
// value of 5 is written as 5000.
int UserProfile(const CvUserInfo& user, int64_t visitTimeMs, const cv_analytics::CvLocation* location) {
    int stored = SetText("cv_user_id", user.userId) + SetText("cv_user_name", user.userName);
    // The user type and the VIP level are always written, zero included. The text fields after
    // them are written only when non-empty.
    stored += Writer::ProfileUserPropertyNumber("cv_user_type", int64_t{user.userType}) ? 1 : 0;
    stored += SetTextIfAny("cv_user_nickname", user.nickname);
    stored += SetTextIfAny("cv_user_portrait", user.portrait);
    stored += SetTextIfAny("cv_user_mobilephone", user.mobilePhone);
    stored += SetTextIfAny("cv_user_email", user.email);
    stored += SetTextIfAny("cv_user_weixin", user.weixin);
    stored += SetTextIfAny("cv_user_qq", user.qq);
    stored += SetTextIfAny("cv_user_did", user.did);
    stored += SetTextIfAny("cv_user_last_ip", user.lastIp);
    // Zero is still written here; only a negative value skips the date. A VIP end date, in
    // contrast, needs a value above zero.
    if (user.created >= 0) stored += SetDate("cv_user_created", user.created * 1000);
    if (user.lastLogin >= 0) stored += SetDate("cv_user_last_login", user.lastLogin * 1000);
    stored += Writer::ProfileUserPropertyNumber("cv_user_vip_level", int64_t{user.vipLevel}) ? 1 : 0;
    if (user.vipEndDate > 0) stored += SetDate("cv_user_vip_enddate", user.vipEndDate * 1000);
    stored += LocationProfile(location);
    // A negative visit time means now. The login time, when known, becomes all three visit dates.
    return stored + VisitDates(visitTimeMs >= 0 ? visitTimeMs : NowMilliseconds());
}

int PaymentProfile(double paidAmount, const cv_analytics::CvLocation* location) {
    int stored = Writer::ProfileUserPropertyNumber("cv_paid_count", int64_t{1}) ? 1 : 0;
    stored += Writer::ProfileUserPropertyNumber("cv_consumption", paidAmount) ? 1 : 0;
    const int64_t now = NowMilliseconds();
    // The first and last paid dates both receive the same current time on every payment.
    stored += SetDate("cv_first_paid_date", now) + SetDate("cv_last_paid_date", now);
    return stored + LocationProfile(location);
}

}  // namespace corvel::tracking
