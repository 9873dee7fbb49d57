#pragma once
// The user-profile updates the tracker makes on given occasions. Each
// returns how many profile records the SDK stored, which the caller adds to
// the pending counter. A null location means none is known; the location
// profile is then skipped.
#include "analytics/sdk/LocationTime.h"
#include "analytics/tracker/CvEvents.h"

#include <cstdint>
#include <string>

namespace corvel::tracking {

// The fixed install source the activity event and its profile carry.
constexpr const char* kInstallSource = "android_id=123##imei=1234##mac=123";

struct ProfileFacts {
    std::string appName;
    std::string appVersion;
    std::string appStore;
    std::string osVersion;
};

// Milliseconds since 1970-01-01 UTC.
int64_t NowMilliseconds();

int LocationProfile(const cv_analytics::CvLocation* location);
// After trackActivity.
int FirstVisitProfile(const ProfileFacts& facts, const cv_analytics::CvLocation* location);
// After trackLaunch when a user id is stored.
int LaunchProfile(const cv_analytics::CvLocation* location);
// After trackLogin; visitTime is the login time, or -1 for now.
int UserProfile(const CvUserInfo& user, int64_t visitTimeMs, const cv_analytics::CvLocation* location);
// After trackPayment.
int PaymentProfile(double paidAmount, const cv_analytics::CvLocation* location);

}  // namespace corvel::tracking
