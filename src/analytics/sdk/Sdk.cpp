/*
 * Keeps one process-wide analytics instance behind a mutex-guarded shared pointer and turns each
 * public call into a serialised record queued in its RecordStore. Every call first takes its own
 * reference, so a Shutdown on another thread cannot free the instance mid-call; calls made before
 * Init or after Shutdown find none and return false or nothing. BuildAndStore is the common path:
 * it validates the caller's properties, copies identity, super properties and two random draws
 * under the state lock, then assembles the record outside it.
 */
#include "analytics/sdk/Sdk.h"

#include "analytics/sdk/UploadClient.h"
#include "analytics/sdk/Validation.h"

#include <chrono>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <type_traits>

namespace cv_analytics {

using utils::PropertyValue;

namespace {

int64_t NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Keeps the last count decimal digits of the value's text, so (152, 2) gives "52"; text no longer
// than count is returned whole.
std::string LastDigits(int64_t value, size_t count) {
    const std::string text = std::to_string(value);
    return text.size() <= count ? text : text.substr(text.size() - count);
}

// The base set of super properties: Init starts with it and ResetSuperProperties restores it, so
// $lib and $lib_version survive a reset.
PropertiesNode FreshSuperProperties() {
    PropertiesNode properties;
    properties.SetString("$lib", Sdk::kLibName);
    properties.SetString("$lib_version", Sdk::kLibVersion);
    return properties;
}

struct Instance {
    Instance(const std::wstring& stagingPath, const std::string& serverUrl, std::string id, bool login,
             PostFunction post)
        : superProperties(FreshSuperProperties()),
          distinctId(std::move(id)),
          isLoginId(login),
          store(serverUrl, stagingPath, std::move(post)) {}

    // The identity is shared by every thread that tracks; records copy it
    // under this lock.
    std::mutex stateLock;
    PropertiesNode superProperties;
    std::string distinctId;
    bool isLoginId;
    // One generator for every thread, seeded with the time at Init: the C
    // library's rand() keeps its seed per thread on Windows, so threads
    // other than Init's would all draw the same unseeded track ids.
    std::mt19937 random{static_cast<unsigned>(std::time(nullptr))};
    // Its constructor only stores the URL, path and post function; the staging file is read later,
    // on the first flush or close.
    RecordStore store;
};

// The instance is shared so that an operation under way keeps it alive
// while Shutdown runs on another thread.
std::mutex g_InstanceLock;
std::shared_ptr<Instance> g_Instance;

std::shared_ptr<Instance> Current() {
    std::lock_guard<std::mutex> lock(g_InstanceLock);
    return g_Instance;
}

// A string member of a record passes the same checks as a property value.
void SetRecordString(utils::ObjectNode& record, const std::string& key, const std::string& value) {
    // A value that fails the check is left out of the record silently, and the record is still
    // stored.
    if (CheckStringProperty(key, value)) record.SetValue(key, PropertyValue::String(value));
}

struct RecordInput {
    const char* kind;
    std::string event;
    const PropertiesNode* properties;
    std::string distinctId;  // empty: the current one
    std::string originalId;
};

bool BuildAndStore(Instance& sdk, const RecordInput& input) {
    static const PropertiesNode kNoProperties;
    const PropertiesNode& caller = input.properties ? *input.properties : kNoProperties;
    const std::string kind = input.kind;

    // Every caller key is checked before anything is built. A bad name, or a $time or $project of
    // the wrong kind, rejects the whole record and nothing is queued.
    for (const auto& [key, value] : caller.GetEntries()) {
        if (!CheckName(key, "Property Key")) return false;
        if (key == "$time" && value.GetKind() != PropertyValue::Kind::kDateTime) {
            std::cerr << "The property '$time' should be DateTime type.";
            return false;
        }
        if (key == "$project" && value.GetKind() != PropertyValue::Kind::kString) {
            std::cerr << "The property '$project' should be String type.";
            return false;
        }
    }
    if (kind == "track" && !CheckName(input.event, "Event Name")) return false;
    if (kind == "track_signup" && !CheckIdLength(input.originalId, "Original ID")) return false;

    PropertiesNode properties;
    std::string distinctId;
    bool isLoginId;
    int random1;
    int random2;
    {
        std::lock_guard<std::mutex> lock(sdk.stateLock);
        // Both draws happen under the lock because the generator is shared. Masking to 31 bits
        // keeps them non-negative as ints, which fixes the digit ranges in MakeTrackId.
        random1 = static_cast<int>(sdk.random() & 0x7fffffff);
        random2 = static_cast<int>(sdk.random() & 0x7fffffff);
        // Only "track" and "track_signup" contain "track", so profile records carry no super
        // properties; the caller's properties are merged after them.
        if (kind.find("track") != std::string::npos) properties.Merge(sdk.superProperties);
        distinctId = input.distinctId.empty() ? sdk.distinctId : input.distinctId;
        isLoginId = sdk.isLoginId;
    }
    properties.Merge(caller);

    int64_t time = NowMilliseconds();
    if (const PropertyValue* stamp = properties.Find("$time")) {
        // A caller's DateTime becomes the record time: 1700000000 seconds and 250 milliseconds
        // give 1700000000250. The entry itself is then removed from the properties.
        time = stamp->GetInt() * 1000 + stamp->GetMilliseconds();
        properties.Remove("$time");
    }
    std::string project;
    if (const PropertyValue* value = properties.Find("$project")) {
        project = value->GetString();
        properties.Remove("$project");
    }
    // The flag is only ever added as true; an anonymous id leaves it out rather than writing
    // false.
    if (isLoginId) properties.SetBool("$is_login_id", true);

    utils::ObjectNode lib;
    lib.SetValue("$lib", PropertyValue::String(Sdk::kLibName));
    lib.SetValue("$lib_version", PropertyValue::String(Sdk::kLibVersion));
    lib.SetValue("$lib_method", PropertyValue::String(Sdk::kLibMethod));

    utils::ObjectNode record;
    SetRecordString(record, "type", kind);
    record.SetValue("time", PropertyValue::Int(time));
    SetRecordString(record, "distinct_id", distinctId);
    record.SetObject("properties", properties);
    record.SetObject("lib", lib);
    // The track id reads the clock again, separately from the record time, which may have come
    // from $time.
    record.SetValue("_track_id", PropertyValue::Int(MakeTrackId(random1, random2, NowMilliseconds())));
    if (!project.empty()) SetRecordString(record, "project", project);
    if (kind == "track" || kind == "track_signup") SetRecordString(record, "event", input.event);
    if (kind == "track_signup") SetRecordString(record, "original_id", input.originalId);

    sdk.store.Add(record);
    return true;
}

bool Store(const char* kind, const std::string& event, const PropertiesNode* properties) {
    const auto sdk = Current();
    // Null when Init has not run or Shutdown has taken the instance; the record is then dropped
    // and false returned.
    return sdk && BuildAndStore(*sdk, {kind, event, properties, "", ""});
}

template <typename Value>
PropertiesNode OneEntry(const std::string& key, const Value& value) {
    PropertiesNode properties;
    // Strings go to SetString; int64_t and double both go to SetNumber.
    if constexpr (std::is_same_v<Value, std::string>) properties.SetString(key, value);
    else properties.SetNumber(key, value);
    return properties;
}

}  // namespace

int64_t MakeTrackId(int random1, int random2, int64_t nowMilliseconds) {
    // With non-negative draws, the parts are 100..198 cut to two digits, 1000..1998 cut to three,
    // and the clock's last four. For example, random1 250, random2 5000 and a clock ending 1234
    // give "52", "005" and "1234", so 520051234. Leading zeros of the joined text vanish in the
    // conversion.
    const std::string digits = LastDigits(random1 % 99 + 100, 2) + LastDigits(random2 % 999 + 1000, 3) +
                               LastDigits(nowMilliseconds, 4);
    return std::stoll(digits);
}

bool Sdk::Init(const std::wstring& stagingPath, const std::string& serverUrl, const std::string& distinctId,
               bool isLoginId, PostFunction post) {
    // The id is checked before the lock. A second Init while an instance exists returns true and
    // keeps the first instance's settings, post function included.
    if (!CheckIdLength(distinctId, "Distinct ID")) return false;
    std::lock_guard<std::mutex> lock(g_InstanceLock);
    if (g_Instance) return true;
    g_Instance = std::make_shared<Instance>(stagingPath, serverUrl, distinctId, isLoginId,
                                            post ? std::move(post) : PostFunction(UploadClient::Post));
    return true;
}

void Sdk::Shutdown() {
    std::shared_ptr<Instance> instance;
    {
        std::lock_guard<std::mutex> lock(g_InstanceLock);
        // Moving the instance out under the lock makes every later Current return null at once.
        // Close runs outside the lock, and calls already holding a reference finish on the
        // still-alive instance.
        instance = std::move(g_Instance);
    }
    if (instance) instance->store.Close();
}

bool Sdk::IsInitialized() { return Current() != nullptr; }

bool Sdk::Track(const std::string& event) { return Store("track", event, nullptr); }
bool Sdk::Track(const std::string& event, const PropertiesNode& properties) {
    return Store("track", event, &properties);
}

bool Sdk::TrackInstallation(const std::string& event, const PropertiesNode& properties) {
    PropertiesNode merged;
    // The empty install source is set first, and the caller's properties are merged after it.
    merged.SetString("$ios_install_source", "");
    merged.Merge(properties);
    return Track(event, merged);
}

bool Sdk::Login(const std::string& loginId) {
    const auto sdk = Current();
    if (!sdk) return false;
    // The previous id becomes the record's original_id. The identity switches to the login id even
    // when the sign-up record was rejected, and the answer reports only the record.
    const std::string previous = GetDistinctId();
    const bool stored = BuildAndStore(*sdk, {"track_signup", "$SignUp", nullptr, loginId, previous});
    std::lock_guard<std::mutex> lock(sdk->stateLock);
    sdk->distinctId = loginId;
    sdk->isLoginId = true;
    return stored;
}

bool Sdk::ProfileSet(const PropertiesNode& properties) { return Store("profile_set", "", &properties); }
bool Sdk::ProfileSet(const std::string& key, const std::string& value) { return ProfileSet(OneEntry(key, value)); }
bool Sdk::ProfileSet(const std::string& key, int64_t value) { return ProfileSet(OneEntry(key, value)); }
bool Sdk::ProfileSet(const std::string& key, double value) { return ProfileSet(OneEntry(key, value)); }

bool Sdk::ProfileSetOnce(const PropertiesNode& properties) { return Store("profile_set_once", "", &properties); }
bool Sdk::ProfileSetOnce(const std::string& key, const std::string& value) {
    return ProfileSetOnce(OneEntry(key, value));
}
bool Sdk::ProfileSetOnce(const std::string& key, int64_t value) { return ProfileSetOnce(OneEntry(key, value)); }
bool Sdk::ProfileSetOnce(const std::string& key, double value) { return ProfileSetOnce(OneEntry(key, value)); }

bool Sdk::ProfileIncrement(const PropertiesNode& properties) { return Store("profile_increment", "", &properties); }
bool Sdk::ProfileIncrement(const std::string& key, int64_t value) { return ProfileIncrement(OneEntry(key, value)); }

bool Sdk::ProfileAppend(const std::string& key, const std::string& value) {
    PropertiesNode properties;
    properties.SetList(key, {value});
    return Store("profile_append", "", &properties);
}

void Sdk::RegisterSuperProperties(const PropertiesNode& properties) {
    const auto sdk = Current();
    if (!sdk) return;
    std::lock_guard<std::mutex> lock(sdk->stateLock);
    sdk->superProperties.Merge(properties);
}

void Sdk::ResetSuperProperties() {
    const auto sdk = Current();
    if (!sdk) return;
    std::lock_guard<std::mutex> lock(sdk->stateLock);
    // Assigning a fresh set drops every registered property, not just those added since Init.
    sdk->superProperties = FreshSuperProperties();
}

void Sdk::SetDistinctId(const std::string& distinctId, bool isLoginId) {
    const auto sdk = Current();
    if (!sdk) return;
    std::lock_guard<std::mutex> lock(sdk->stateLock);
    sdk->distinctId = distinctId;
    sdk->isLoginId = isLoginId;
}

std::string Sdk::GetDistinctId() {
    const auto sdk = Current();
    if (!sdk) return {};
    std::lock_guard<std::mutex> lock(sdk->stateLock);
    return sdk->distinctId;
}

bool Sdk::IsLoginId() {
    const auto sdk = Current();
    if (!sdk) return false;
    std::lock_guard<std::mutex> lock(sdk->stateLock);
    return sdk->isLoginId;
}

bool Sdk::FlushAll() {
    const auto sdk = Current();
    // Sends from the calling thread and blocks until the queue is empty or a batch fails.
    return sdk && sdk->store.FlushAll();
}

std::vector<std::string> Sdk::QueuedRecords() {
    const auto sdk = Current();
    return sdk ? sdk->store.QueueSnapshot() : std::vector<std::string>();
}

}  // namespace cv_analytics
