/*
 * Routes each user-profile write to one SDK profile operation. KeyTable fixes each supported key's
 * operation: set once, increment or set. OperationOf looks a key up in that table, and every
 * public writer checks the operation first. A string, number or date-time write whose operation
 * does not fit its value type raises CvException and sends nothing. Otherwise the writer builds a
 * one-key record and passes it to Sdk::ProfileSetOnce, ProfileIncrement, ProfileSet or
 * ProfileAppend. Each writer returns the SDK call's result.
 */
#include "analytics/tracker/NativeUserTracker.h"

#include "analytics/sdk/Sdk.h"
#include "analytics/tracker/CvException.h"

#include <map>

namespace corvel::tracking {

using cv_analytics::PropertiesNode;
using cv_analytics::Sdk;

namespace {

// Each key is listed only once, so a key has exactly one operation, and a lookup of any other key
// falls through to kNone.
const std::map<std::string, NativeUserTracker::Operation>& KeyTable() {
    // Built once, on first use; thread-safe as a function-local static.
    static const std::map<std::string, NativeUserTracker::Operation> table = [] {
        using Op = NativeUserTracker::Operation;
        std::map<std::string, Op> keys;
        for (const char* key : {"$first_visit_time", "cv_first_visit_date", "$ios_install_source", "cv_first_paid_date"})
            keys[key] = Op::kSetOnce;
        for (const char* key : {"cv_visit_count", "cv_paid_count", "cv_consumption"}) keys[key] = Op::kIncrement;
        for (const char* key :
             {"cv_label", "cv_os", "cv_os_version", "cv_manufacturer", "cv_model", "cv_app_store", "cv_app_platform",
              "cv_last_app_id", "cv_last_app_version", "cv_carrier", "cv_last_visit_date", "aurora_pushid",
              "cv_user_id", "cv_user_name", "cv_user_type", "cv_user_nickname", "cv_user_portrait",
              "cv_user_mobilephone", "cv_user_email", "cv_user_weixin", "cv_user_qq", "cv_user_did",
              "cv_user_created", "cv_user_last_login", "cv_user_last_ip", "cv_user_vip_level", "cv_user_vip_enddate",
              "idfa", "imei", "android_id", "oaid", "cv_ip", "cv_country_code", "cv_country", "cv_province", "cv_city",
              "cv_last_paid_date"})
            keys[key] = Op::kSet;
        return keys;
    }();
    return table;
}

std::string NotSupported(const std::string& key) { return "Not supported user property [" + key + "]!"; }

// Both number forms of the profile writer (Int or Number values); raises
// under the writer's own operation name.
template <typename Value>
bool WriteNumber(const std::string& key, Value value) {
    // The name under which both number overloads raise, because both share this template.
    static constexpr const char* kOperation = "ProfileUserPropertyNumber";
    using Op = NativeUserTracker::Operation;
    const Op operation = NativeUserTracker::OperationOf(key);
    if (operation == Op::kNone) throw CvException(NotSupported(key), __FILE__, kOperation, __LINE__);
    // Checked before a record is built, so a rejected key never reaches the SDK.
    if (operation == Op::kAppend)
        throw CvException("user property [" + key + "] is number value, it cannot be append to list!", __FILE__,
                          kOperation, __LINE__);
    PropertiesNode properties;
    properties.SetNumber(key, value);
    // kSet is the only operation left at this point, so it takes the final ProfileSet.
    if (operation == Op::kSetOnce) return Sdk::ProfileSetOnce(properties);
    if (operation == Op::kIncrement) return Sdk::ProfileIncrement(properties);
    return Sdk::ProfileSet(properties);
}

}  // namespace

// The table is found again for the end() comparison; it is the same static object, so both
// iterators belong to one map.
NativeUserTracker::Operation NativeUserTracker::OperationOf(const std::string& key) {
    const auto found = KeyTable().find(key);
    return found == KeyTable().end() ? Operation::kNone : found->second;
}

bool NativeUserTracker::ProfileUserPropertyString(const std::string& key, const std::string& text) {
    switch (OperationOf(key)) {
        case Operation::kSetOnce: return Sdk::ProfileSetOnce(key, text);
        case Operation::kSet: return Sdk::ProfileSet(key, text);
        case Operation::kAppend: return Sdk::ProfileAppend(key, text);
        // Text cannot be added to a counter, so an increment key such as cv_visit_count is
        // rejected here.
        case Operation::kIncrement:
            CV_RAISE("user property [" + key + "] is string type value, it cannot be accumulated!");
        // Falls out of the switch into the unsupported-key raise below.
        case Operation::kNone: break;
    }
    CV_RAISE(NotSupported(key));
}

bool NativeUserTracker::ProfileUserPropertyNumber(const std::string& key, int64_t value) { return WriteNumber(key, value); }

bool NativeUserTracker::ProfileUserPropertyNumber(const std::string& key, double value) { return WriteNumber(key, value); }

bool NativeUserTracker::ProfileUserPropertyDateTime(const std::string& key, int64_t value) {
    const Operation operation = OperationOf(key);
    if (operation == Operation::kNone) CV_RAISE(NotSupported(key));
    if (operation == Operation::kIncrement)
        CV_RAISE("user property [" + key + "] is boolean value, it cannot be accumulative!");
    if (operation == Operation::kAppend)
        CV_RAISE("user property [" + key + "] is boolean value, it cannot be append to list!");
    // The threshold tells seconds from milliseconds. For example, 1600000000123 is at or above it,
    // so it is sent as 1600000000 seconds plus 123 ms. The value 1600000000 is below it, so it is
    // sent as seconds with 0 ms.
    const bool milliseconds = value >= kMillisecondsThreshold;
    PropertiesNode properties;
    properties.SetDateTime(key, milliseconds ? value / 1000 : value, milliseconds ? static_cast<int>(value % 1000) : 0);
    if (operation == Operation::kSetOnce) return Sdk::ProfileSetOnce(properties);
    return Sdk::ProfileSet(properties);
}

}  // namespace corvel::tracking
