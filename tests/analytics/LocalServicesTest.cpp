// The tracker's local services: the background sender, the location
// service (the collector's stand-in answers it) and the [Local] section of
// the settings file.
#include "TrackerFixture.h"
#include "analytics/tracker/BackgroundSender.h"
#include "analytics/tracker/FlushScheduler.h"
#include "analytics/tracker/ProfileOccasions.h"
#include "platform/Profile.h"
#include "platform/Thread.h"
#include "support/Collector.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <map>
#include <stdexcept>

namespace {

using namespace corvel::tracking;
using namespace std::chrono_literals;
using trackertest::EventsNamed;
using trackertest::TrackerFixture;
using testsupport::Collector;

const CvContextProperties kNoContext;
// Short enough that a test sees several rounds of the sender.
constexpr std::chrono::milliseconds kShortPeriod{100};

// The stand-in's default answer (tools/collector).
const std::wstring kCollectorIp = L"203.0.113.7";

template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        platform::SleepMilliseconds(20);
    }
    return true;
}

CvUserInfo User(const std::string& id) {
    CvUserInfo user;
    user.userId = id;
    user.userName = "name of " + id;
    user.userType = 2;
    user.vipLevel = 3;
    return user;
}

// The profile values of set and set-once records, later ones winning.
std::map<std::string, Json::Value> ProfileValues(const std::vector<Json::Value>& records) {
    std::map<std::string, Json::Value> values;
    for (const auto& record : records) {
        const std::string type = record["type"].asString();
        if (type != "profile_set" && type != "profile_set_once") continue;
        for (const auto& key : record["properties"].getMemberNames()) values[key] = record["properties"][key];
    }
    return values;
}

// A time as profile records write it, for comparing with theirs.
std::string DateTimeText(int64_t milliseconds) {
    cv_analytics::PropertiesNode node;
    node.SetDateTime("t", milliseconds / 1000, static_cast<int>(milliseconds % 1000));
    return trackertest::ParseJson(node.ToJson())["t"].asString();
}

class LocalServicesTest : public TrackerFixture {
protected:
    static LocalServices On(std::string locationUrl, std::chrono::milliseconds period = kShortPeriod) {
        LocalServices local;
        local.enabled = true;
        local.locationRequestUrl = std::move(locationUrl);
        local.senderPeriod = period;
        return local;
    }
    static std::string LocationUrl(const Collector& collector) {
        const std::string url = collector.Url();
        return url.substr(0, url.rfind('/')) + cv_analytics::CvLocationTime::kPath;
    }
    std::wstring Local(const wchar_t* key) const {
        return platform::ReadProfileString(L"Local", key, L"", m_SettingsFile, LocalSettings::kValueBufferChars);
    }

    std::wstring m_SettingsFile;
};

TEST_F(LocalServicesTest, SenderSendsDeferredRecordsWithoutAFlushNowEvent) {
    m_Post.SetStatus(503);
    CvEventTask task;
    task.name = "background";
    Start(Config(), On("")).trackTask(task, kNoContext);

    // A failed round keeps the records pending for the next one.
    ASSERT_TRUE(WaitFor([&] { return m_Post.Posts() >= 1; }, 5s)) << "the sender never posted";
    EXPECT_GT(FlushScheduler::Pending(), 0);
    EXPECT_TRUE(m_Post.Delivered().empty());

    m_Post.SetStatus(200);
    ASSERT_TRUE(WaitFor([&] { return !m_Post.Delivered().empty(); }, 5s)) << "no later round sent the records";
    EXPECT_TRUE(WaitFor([] { return FlushScheduler::Pending() == 0; }, 2s));
    EXPECT_EQ(EventsNamed(m_Post.Delivered(), "CvEventTask").size(), 1u);
    EXPECT_TRUE(cv_analytics::Sdk::QueuedRecords().empty());
}

TEST_F(LocalServicesTest, StoppingWhileTheSenderWaitsReturnsPromptlyAndSendsWhatIsPending) {
    ProductTracker& tracker = Start(Config(), On("", BackgroundSender::kDefaultPeriod));
    platform::SleepMilliseconds(300);  // the sender is in its 10-second wait
    CvEventView view;
    view.name = "last";
    tracker.trackView(view, kNoContext);
    EXPECT_EQ(m_Post.Posts(), 0);

    const auto stopping = std::chrono::steady_clock::now();
    Stop();
    // Far below the sender's period and the 6.3 seconds of polls.
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 3s);
    EXPECT_EQ(EventsNamed(m_Post.Delivered(), "CvEventView").size(), 1u);
}

TEST_F(LocalServicesTest, DeferredLoginProfileIsAppliedOnceTheLocationArrives) {
    // The first answer lacks a country: the location arrives 5 seconds later.
    Collector collector(L"--location-fail-first 1");
    ASSERT_TRUE(collector.Started());
    ProductTracker& tracker = Start(Config(), On(LocationUrl(collector)));
    const std::string loginStart = DateTimeText(NowMilliseconds());
    tracker.trackLogin(User("u-9"), true, "", kNoContext);
    const std::string loginEnd = DateTimeText(NowMilliseconds());
    EXPECT_EQ(ProfileValues(Stored()).count("cv_user_id"), 0u) << "no location yet: the profile must wait";

    // Delivered by the sender's flush-now step, without any further event.
    ASSERT_TRUE(WaitFor([&] { return ProfileValues(m_Post.Delivered()).count("cv_user_id") == 1; }, 15s));
    const auto profile = ProfileValues(m_Post.Delivered());
    EXPECT_EQ(profile.at("cv_user_id"), "u-9");
    EXPECT_EQ(profile.at("cv_user_name"), "name of u-9");
    EXPECT_EQ(profile.at("cv_user_vip_level"), 3);
    EXPECT_EQ(profile.at("cv_ip"), "203.0.113.7");
    EXPECT_EQ(profile.at("cv_country_code"), "TL");
    EXPECT_EQ(profile.at("cv_city"), "Port");
    // The visit is dated at the login, not at the location's arrival.
    const std::string visit = profile.at("cv_last_visit_date").asString();
    EXPECT_GE(visit, loginStart);
    EXPECT_LE(visit, loginEnd);
    EXPECT_TRUE(WaitFor([] { return FlushScheduler::Pending() == 0; }, 2s));

    // Applied once: the teardown finds nothing left to store.
    Stop();
    size_t userIds = 0;
    for (const auto& record : m_Post.Delivered())
        if (record["properties"].isMember("cv_user_id") && record["type"] == "profile_set") ++userIds;
    EXPECT_EQ(userIds, 1u);
}

TEST_F(LocalServicesTest, LocationIsKeptInTheSettingsFileAndRestoredByARunWithoutOne) {
    {
        Collector collector;
        ASSERT_TRUE(collector.Started());
        Start(Config(), On(LocationUrl(collector)));
        m_SettingsFile = m_Tracker->Settings().m_SettingsFile;
        // The section is written key by key, City last.
        ASSERT_TRUE(WaitFor([&] { return Local(L"City") == L"Port"; }, 10s)) << "no [Local] section";
        EXPECT_EQ(Local(L"AssistIP"), kCollectorIp);
        EXPECT_EQ(Local(L"country"), L"Testland");
        EXPECT_EQ(Local(L"countryCode"), L"TL");
        EXPECT_EQ(Local(L"province"), L"North");
        Stop();
    }

    // A later run whose service never answers: the login's profile waits,
    // and the teardown completes it with the location of the file.
    Start(Config(), On("")).trackLogin(User("u-5"), true, "", kNoContext);
    EXPECT_EQ(ProfileValues(Stored()).count("cv_user_id"), 0u);
    Stop();
    const auto profile = ProfileValues(m_Post.Delivered());
    ASSERT_EQ(profile.count("cv_user_id"), 1u) << "the teardown did not complete the profile";
    EXPECT_EQ(profile.at("cv_user_id"), "u-5");
    EXPECT_EQ(profile.at("cv_ip"), "203.0.113.7");
    EXPECT_EQ(profile.at("cv_country"), "Testland");
    EXPECT_EQ(profile.at("cv_province"), "North");
    EXPECT_EQ(profile.at("cv_city"), "Port");
    // The login saved the settings without a location of its own; the
    // section is left as it was.
    EXPECT_EQ(Local(L"AssistIP"), kCollectorIp);
}

TEST_F(LocalServicesTest, ProductTrackerIgnoresAStoredLocation) {
    ProductTrackerImpl& tracker = Start();
    m_SettingsFile = tracker.Settings().m_SettingsFile;
    ASSERT_TRUE(platform::WriteProfileEntry(L"Local", L"AssistIP", L"198.51.100.4", m_SettingsFile));
    CvEventTask task;
    task.name = "before login";
    tracker.trackTask(task, kNoContext);
    tracker.trackLogin(User("u-1"), true, "", kNoContext);  // sends the task and the login
    ASSERT_EQ(EventsNamed(m_Post.Delivered(), "CvEventLogin").size(), 1u);
    // A profile completed at teardown would be pending and sent there.
    Stop();
    EXPECT_EQ(ProfileValues(m_Post.Delivered()).count("cv_user_id"), 0u);
    EXPECT_EQ(platform::ReadProfileString(L"Local", L"country", L"-", m_SettingsFile, 128), L"-");
}

// The sender on its own: its rounds, its steps, and how it ends.
class BackgroundSenderTest : public testing::Test {
protected:
    void SetUp() override { FlushScheduler::ResetPending(); }
};

TEST_F(BackgroundSenderTest, StopWaitsForAStepInProgressAndNoStepRunsAfterIt) {
    std::atomic<int> begun{0};
    std::atomic<int> ended{0};
    BackgroundSender sender(kShortPeriod, [&] {
        ++begun;
        platform::SleepMilliseconds(300);  // the owner stops meanwhile
        ++ended;
        return false;
    });
    ASSERT_TRUE(sender.Start());
    EXPECT_TRUE(sender.Running());
    ASSERT_TRUE(WaitFor([&] { return begun > 0; }, 5s));
    sender.Stop();
    EXPECT_FALSE(sender.Running());
    EXPECT_EQ(ended.load(), begun.load()) << "Stop returned while the step still ran";
    const int steps = begun;
    platform::SleepMilliseconds(4 * static_cast<uint32_t>(kShortPeriod.count()));
    EXPECT_EQ(begun.load(), steps);
    sender.Stop();  // a second stop is harmless
}

TEST_F(BackgroundSenderTest, KeepsGoingAfterAStepThatRaises) {
    std::atomic<int> calls{0};
    BackgroundSender sender(kShortPeriod, [&]() -> bool {
        if (++calls == 1) throw std::runtime_error("step failed");
        return false;
    });
    ASSERT_TRUE(sender.Start());
    EXPECT_TRUE(WaitFor([&] { return calls >= 3; }, 5s));
    EXPECT_TRUE(sender.Running());
}

TEST_F(BackgroundSenderTest, StopWithoutStartReturnsAtOnce) {
    int calls = 0;
    BackgroundSender sender(BackgroundSender::kDefaultPeriod, [&] { return ++calls > 0; });
    const auto stopping = std::chrono::steady_clock::now();
    sender.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 1s);
    EXPECT_FALSE(sender.Running());
    EXPECT_EQ(calls, 0);
}

}  // namespace
