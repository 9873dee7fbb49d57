// Records as the SDK builds them: layout, member order, identity, the
// special "$time" and "$project" properties and the validation drops.
#include "analytics/sdk/Sdk.h"

#include "platform/FileSystem.h"
#include "support/TestFiles.h"

#include <gmock/gmock.h>

#include <thread>

namespace {

using cv_analytics::PropertiesNode;
using cv_analytics::Sdk;
using testing::HasSubstr;
using testing::Not;

// Each test gets a fresh SDK whose queue file lives in its own temporary folder; the upload
// function answers every post with 500, so the tests read records back from the queue rather than
// from any delivery.
class SdkTest : public testing::Test {
protected:
    void SetUp() override {
        // The third argument becomes the distinct_id "device-1" that the record checks below
        // expect until a Login replaces it.
        ASSERT_TRUE(Sdk::Init(m_Folder / L"queue.txt", "", "device-1", false, [](auto&&...) {
            return cv_analytics::PostResponse{500, "not in this test"};
        }));
    }
    // The SDK lives in static state, so each test has to end it here; a later test that expects
    // IsInitialized() to be false depends on this.
    void TearDown() override { Sdk::Shutdown(); }

    // An empty queue yields an empty string, so a HasSubstr check fails with a readable message
    // instead of calling back() on an empty vector.
    std::string LastRecord() {
        const auto records = Sdk::QueuedRecords();
        return records.empty() ? std::string() : records.back();
    }
    // What the call wrote to standard error.
    template <typename Call>
    std::string Stderr(Call call) {
        // Everything the call prints between the two capture calls is returned; the call must not
        // start a capture of its own.
        testing::internal::CaptureStderr();
        call();
        return testing::internal::GetCapturedStderr();
    }

    // Holds the queue file passed to Init; ShutdownKeepsUnsentRecordsInTheStagingFile reads that
    // file directly.
    testsupport::TempFolder m_Folder;
};

// True when the keys appear in the text in the given order.
bool InOrder(const std::string& text, const std::vector<std::string>& keys) {
    // Keys are matched as "key": with the opening quote, so "lib" never matches inside "$lib".
    // Each search starts one past the previous hit, so every key must begin after the one before
    // it, while unlisted keys may appear anywhere. For {"event","lib"} on
    // {"event":"x","lib":{...}}, "event" is found at 1, the search resumes at 2 and finds "lib".
    size_t at = 0;
    for (const auto& key : keys) {
        const size_t found = text.find("\"" + key + "\":", at);
        if (found == std::string::npos) return false;
        at = found + 1;
    }
    return true;
}

// Runs without the fixture: with no Init, every call reports failure and nothing is queued.
TEST(SdkWithoutInstance, EveryOperationIsANoOp) {
    ASSERT_FALSE(Sdk::IsInitialized());
    EXPECT_FALSE(Sdk::Track("cv_start"));
    EXPECT_FALSE(Sdk::Login("user"));
    EXPECT_FALSE(Sdk::ProfileSet("k", std::string("v")));
    EXPECT_FALSE(Sdk::FlushAll());
    EXPECT_TRUE(Sdk::QueuedRecords().empty());
}

// Init is given no upload function here and fails on the empty distinct ID, leaving the SDK
// uninitialised.
TEST(SdkInit, RefusesAnEmptyDistinctId) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Sdk::Init(L"unused", "", "", false));
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_THAT(message, testing::StartsWith("The Distinct ID is empty."));
    EXPECT_FALSE(Sdk::IsInitialized());
}

TEST_F(SdkTest, TrackRecordLayout) {
    PropertiesNode properties;
    properties.SetString("cv_reason", "none");
    ASSERT_TRUE(Sdk::Track("cv_task", properties));
    const std::string record = LastRecord();
    // The expected member order is ascending byte order of the keys, with '_' sorting before
    // lowercase letters. The time value differs per run, which is why the substring check stops at
    // "time":.
    EXPECT_TRUE(InOrder(record, {"_track_id", "distinct_id", "event", "lib", "properties", "time", "type"})) << record;
    EXPECT_THAT(record, HasSubstr(R"("distinct_id":"device-1","event":"cv_task",)"
                                  R"("lib":{"$lib":"cpp","$lib_method":"code","$lib_version":"0.9"},)"
                                  R"("properties":{"$lib":"cpp","$lib_version":"0.9","cv_reason":"none"},"time":)"));
    EXPECT_THAT(record, testing::EndsWith(R"(,"type":"track"})"));
    // With no "$project" property, no project member is written at all.
    EXPECT_THAT(record, Not(HasSubstr("project")));
}

TEST_F(SdkTest, LoginRecordThenLoggedInRecords) {
    // Login writes a "$SignUp" record of type track_signup whose original_id is the previous
    // distinct ID, then switches the distinct ID.
    ASSERT_TRUE(Sdk::Login("user-42"));
    const std::string signup = LastRecord();
    EXPECT_TRUE(InOrder(signup, {"_track_id", "distinct_id", "event", "lib", "original_id", "properties", "time",
                                 "type"}))
        << signup;
    EXPECT_THAT(signup, HasSubstr(R"("distinct_id":"user-42","event":"$SignUp")"));
    EXPECT_THAT(signup, HasSubstr(R"("original_id":"device-1","properties":{"$lib":"cpp","$lib_version":"0.9"},)"));
    EXPECT_THAT(signup, HasSubstr(R"("type":"track_signup")"));
    EXPECT_EQ(Sdk::GetDistinctId(), "user-42");
    EXPECT_TRUE(Sdk::IsLoginId());

    ASSERT_TRUE(Sdk::Track("cv_click"));
    // From now on, track properties start with "$is_login_id":true, which sorts before "$lib".
    EXPECT_THAT(LastRecord(), HasSubstr(R"("properties":{"$is_login_id":true,"$lib":"cpp")"));
    ASSERT_TRUE(Sdk::ProfileSet("cv_name", std::string("n")));
    // Profile records carry the flag too, but no "$lib" members.
    EXPECT_THAT(LastRecord(), HasSubstr(R"("properties":{"$is_login_id":true,"cv_name":"n"})"));
}

TEST_F(SdkTest, TimePropertySetsTheRecordTime) {
    PropertiesNode properties;
    // The record's time is seconds * 1000 + milliseconds: 1700000000 * 1000 + 250 = 1700000000250.
    // "$time" itself is removed from the properties.
    properties.SetDateTime("$time", 1700000000, 250);
    ASSERT_TRUE(Sdk::Track("cv_task", properties));
    EXPECT_THAT(LastRecord(), HasSubstr(R"("properties":{"$lib":"cpp","$lib_version":"0.9"},"time":1700000000250,)"));
}

TEST_F(SdkTest, ProjectPropertyBecomesTheProjectMember) {
    PropertiesNode named;
    // A non-empty "$project" string leaves the properties and becomes the top-level project
    // member, placed before properties in key order.
    named.SetString("$project", "notavion");
    ASSERT_TRUE(Sdk::Track("cv_task", named));
    EXPECT_THAT(LastRecord(), HasSubstr(R"("project":"notavion","properties":{"$lib":"cpp","$lib_version":"0.9"})"));
    PropertiesNode empty;
    // An empty value drops the member entirely instead of writing "project":"".
    empty.SetString("$project", "");
    ASSERT_TRUE(Sdk::Track("cv_task", empty));
    EXPECT_THAT(LastRecord(), Not(HasSubstr("project")));
}

// One way for Track to reject a record: name labels the generated test, fill puts the offending
// property in, event is the name passed to Track, and message is the exact text expected on
// stderr.
struct DropCase {
    const char* name;
    std::function<void(PropertiesNode&)> fill;
    std::string event;
    std::string message;
};

class SdkDrops : public SdkTest, public testing::WithParamInterface<DropCase> {};

TEST_P(SdkDrops, TheWholeRecordWithItsMessage) {
    PropertiesNode properties;
    GetParam().fill(properties);
    bool stored = true;
    // stored starts true, so the check below passes only if Track really returned false.
    const std::string message = Stderr([&] { stored = Sdk::Track(GetParam().event, properties); });
    EXPECT_FALSE(stored);
    // EXPECT_EQ, not HasSubstr: the captured text must be exactly this message, with nothing else
    // printed during Track.
    EXPECT_EQ(message, GetParam().message);
    // One bad property drops the whole record, not just that property.
    EXPECT_TRUE(Sdk::QueuedRecords().empty());
}

// Each case breaks one rule: a key starting with a digit, a key holding a hyphen, a key of 101
// bytes (one over the 100 in the message), "$time" given as a string, "$project" given as a
// number, or an event name with a space. The last lambda names each generated test by the case's
// first field.
INSTANTIATE_TEST_SUITE_P(
    Rules, SdkDrops,
    testing::Values(
        DropCase{"key_with_leading_digit", [](PropertiesNode& p) { p.SetNumber("1cv", 1); }, "cv_task",
                 "The Property Key need to be a valid variable name."},
        DropCase{"key_with_hyphen", [](PropertiesNode& p) { p.SetNumber("cv-x", 1); }, "cv_task",
                 "The Property Key need to be a valid variable name."},
        DropCase{"key_of_101_bytes", [](PropertiesNode& p) { p.SetNumber(std::string(101, 'k'), 1); }, "cv_task",
                 "The Property Key is empty or too long, max length is 100"},
        DropCase{"time_as_string", [](PropertiesNode& p) { p.SetString("$time", "2024"); }, "cv_task",
                 "The property '$time' should be DateTime type."},
        DropCase{"project_as_number", [](PropertiesNode& p) { p.SetNumber("$project", 1); }, "cv_task",
                 "The property '$project' should be String type."},
        DropCase{"bad_event_name", [](PropertiesNode&) {}, "cv task", "The Event Name need to be a valid variable name."}),
    [](const testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

// Unlike the drops above, an 8193-byte string value is refused by SetString itself, whose message
// Stderr swallows. cv_long is then absent, and Track still stores the record with the rest.
TEST_F(SdkTest, OverlongStringValueIsMissingButTheRecordStays) {
    PropertiesNode properties;
    Stderr([&] { properties.SetString("cv_long", std::string(8193, 'x')); });
    properties.SetNumber("cv_n", 1);
    ASSERT_TRUE(Sdk::Track("cv_task", properties));
    EXPECT_THAT(LastRecord(), HasSubstr(R"("properties":{"$lib":"cpp","$lib_version":"0.9","cv_n":1})"));
}

TEST_F(SdkTest, ProfilesCarryNoSuperProperties) {
    PropertiesNode super;
    super.SetString("cv_channel", "web");
    Sdk::RegisterSuperProperties(super);
    // Profile records take only the given properties: no super properties, no "$lib" members and
    // no event member.
    ASSERT_TRUE(Sdk::ProfileIncrement("cv_runs", int64_t{2}));
    EXPECT_THAT(LastRecord(), HasSubstr(R"("properties":{"cv_runs":2},)"));
    EXPECT_THAT(LastRecord(), HasSubstr(R"("type":"profile_increment")"));
    EXPECT_THAT(LastRecord(), Not(HasSubstr("\"event\"")));
    // A single appended value is written as a one-element array.
    ASSERT_TRUE(Sdk::ProfileAppend("cv_tags", "a"));
    EXPECT_THAT(LastRecord(), HasSubstr(R"("properties":{"cv_tags":["a"]},)"));
    ASSERT_TRUE(Sdk::ProfileSetOnce("cv_first", 1.5));
    EXPECT_THAT(LastRecord(), HasSubstr(R"("properties":{"cv_first":1.5},)"));
    // Track records, unlike profile records, pick up the registered super property.
    ASSERT_TRUE(Sdk::Track("cv_task"));
    EXPECT_THAT(LastRecord(), HasSubstr(R"("cv_channel":"web")"));
    // After the reset, track properties are back to the two "$lib" members only.
    Sdk::ResetSuperProperties();
    ASSERT_TRUE(Sdk::Track("cv_task"));
    EXPECT_THAT(LastRecord(), HasSubstr(R"("properties":{"$lib":"cpp","$lib_version":"0.9"},)"));
}

TEST_F(SdkTest, InstallationEventCarriesTheInstallSource) {
    // With no install source given, "$ios_install_source" is still written, as an empty string.
    ASSERT_TRUE(Sdk::TrackInstallation("cv_install", PropertiesNode()));
    EXPECT_THAT(LastRecord(), HasSubstr(R"("$ios_install_source":"")"));
    PropertiesNode given;
    given.SetString("$ios_install_source", "store");
    // A given value is kept as it is.
    ASSERT_TRUE(Sdk::TrackInstallation("cv_install", given));
    EXPECT_THAT(LastRecord(), HasSubstr(R"("$ios_install_source":"store")"));
}

TEST_F(SdkTest, ShutdownKeepsUnsentRecordsInTheStagingFile) {
    ASSERT_TRUE(Sdk::Track("cv_task"));
    // TearDown calls Shutdown again after this call, so a second Shutdown has to be accepted.
    Sdk::Shutdown();
    std::string staged;
    ASSERT_TRUE(platform::ReadWholeFile(m_Folder / L"queue.txt", staged));
    EXPECT_THAT(staged, HasSubstr(R"("event":"cv_task")"));
    EXPECT_EQ(staged.back(), '\n');
}

// Each thread's records draw from the one seeded generator: two threads
// never repeat each other's random digits (the C library's rand() would
// give every thread but the first the same unseeded sequence on Windows).
TEST_F(SdkTest, ThreadsDrawDifferentTrackIds) {
    // Each thread tracks 40 records; Track's result is not checked here, but the size checks below
    // require every record to be queued.
    constexpr int kPerThread = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([t] {
            PropertiesNode properties;
            properties.SetNumber("thread", t);
            for (int i = 0; i < kPerThread; ++i) Sdk::Track("cv_task", properties);
        });
    for (auto& thread : threads) thread.join();
    std::vector<int64_t> randomDigits[2];
    for (const auto& record : Sdk::QueuedRecords()) {
        // 12 is the length of "_track_id": (quote, nine characters, quote, colon), so at points at
        // the first digit of the id, and stoll stops at the comma that follows.
        const size_t at = record.find("\"_track_id\":") + 12;
        // Records of thread 1 carry "thread":1; all others count as thread 0.
        const int thread = record.find("\"thread\":1") != std::string::npos ? 1 : 0;
        // Dividing by 10000 drops the last four digits, which the table below shows come from the
        // clock, and keeps the random part.
        randomDigits[thread].push_back(std::stoll(record.substr(at)) / 10000);
    }
    ASSERT_EQ(randomDigits[0].size(), static_cast<size_t>(kPerThread));
    ASSERT_EQ(randomDigits[1].size(), static_cast<size_t>(kPerThread));
    // Equal sequences would mean both threads drew the same random numbers.
    EXPECT_NE(randomDigits[0], randomDigits[1]);
}

// One row for MakeTrackId: two random inputs, a clock value, and the id expected from them.
struct IdCase {
    int random1;
    int random2;
    int64_t now;
    int64_t id;
};

class TrackId : public testing::TestWithParam<IdCase> {};

TEST_P(TrackId, TakesTheLastDigitsOfEachPiece) {
    EXPECT_EQ(cv_analytics::MakeTrackId(GetParam().random1, GetParam().random2, GetParam().now), GetParam().id);
}

// Every row matches (random1 % 99) * 10^7 + (random2 % 999) * 10^4 + now % 10000. In the last row,
// 150 % 99 = 51, 2500 % 999 = 502 and 1234567 % 10000 = 4567 give 515024567. In the third row, 99
// and 999 reduce to 0, which is why it yields just 5.
INSTANTIATE_TEST_SUITE_P(Table, TrackId,
                         testing::Values(IdCase{0, 0, 1700000000123, 123}, IdCase{98, 998, 1700000009999, 989989999},
                                         IdCase{99, 999, 5, 5}, IdCase{150, 2500, 1234567, 515024567}));

}  // namespace
