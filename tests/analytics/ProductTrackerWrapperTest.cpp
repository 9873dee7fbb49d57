// The tracker holder and the wrapper that swallows the tracker's errors.
#include "TrackerFixture.h"
#include "analytics/tracker/ProductTrackerWrapper.h"
#include "analytics/tracker/TrackerHolder.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

using namespace corvel::tracking;
using trackertest::TrackerFixture;

// A default-constructed context passed to every tracking call here, since no test depends on
// context properties.
const CvContextProperties kNoContext;

// Pairs the slot name expected in the printed line with a call that the test expects to make that
// slot raise inside the tracker.
struct SlotCase {
    const char* operation;
    std::function<void(ProductTracker&)> failingCall;
};

class WrapperSlots : public TrackerFixture, public testing::WithParamInterface<SlotCase> {
protected:
    // Releasing the held tracker before the fixture's own teardown means no tracker is left held
    // between parameter cases.
    void TearDown() override {
        ReleaseTracker();
        TrackerFixture::TearDown();
    }
};

// Each slot's failure is swallowed; the line names the slot because the
// tracker's init got as far as opening its logger.
TEST_P(WrapperSlots, SwallowAndNameTheOperation) {
    // Remembering the settings folder before creating the tracker lets its init succeed, unlike
    // the holder test that clears the app name.
    RememberSettingsFolder(m_AppName);
    CreateTracker(Config(), m_Post.Function());
    const auto tracker = HeldTracker();
    ASSERT_NE(tracker, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(GetParam().failingCall(*tracker));
    // The captured output must be exactly one line, e.g. "Failed to trackClick\n" for the
    // trackClick case, so any extra output fails the case.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("Failed to ") + GetParam().operation + "\n");
    // Nothing may reach the store when the slot failed, so a half-tracked event would show up
    // here.
    EXPECT_TRUE(Stored().empty());
}

// Builds the payment given to the trackPayment slot, which this suite expects to fail inside the
// tracker.
CvEventPayment CancelledPayment() {
    CvEventPayment payment;
    payment.orderId = "o";
    payment.result = CvValue(1);
    return payment;
}

// The name generator turns each operation into the case name, e.g.
// Catalogue/WrapperSlots.SwallowAndNameTheOperation/trackLogin, so the operation strings must stay
// unique and valid as test names.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, WrapperSlots,
    testing::Values(
        SlotCase{"trackLogin",
                 [](ProductTracker& t) {
                     CvUserInfo user;
                     // This userType value is what the trackLogin case relies on to make the login
                     // call fail.
                     user.userType = 99;
                     t.trackLogin(user, true, "", kNoContext);
                 }},
        SlotCase{"trackClick", [](ProductTracker& t) { t.trackClick({}, kNoContext); }},
        SlotCase{"trackView", [](ProductTracker& t) { t.trackView({}, kNoContext); }},
        SlotCase{"trackCashier", [](ProductTracker& t) { t.trackCashier({}, kNoContext); }},
        SlotCase{"trackShare",
                 [](ProductTracker& t) {
                     CvEventShare share;
                     // The share case relies on this negative result to make trackShare fail.
                     share.result = CvValue(-1);
                     t.trackShare(share, kNoContext);
                 }},
        SlotCase{"trackTask", [](ProductTracker& t) { t.trackTask({}, kNoContext); }},
        SlotCase{"trackFile", [](ProductTracker& t) { t.trackFile({}, kNoContext); }},
        SlotCase{"trackOrder", [](ProductTracker& t) { t.trackOrder({}, kNoContext); }},
        SlotCase{"trackPayment", [](ProductTracker& t) { t.trackPayment(CancelledPayment(), kNoContext); }},
        SlotCase{"trackUpdate",
                 [](ProductTracker& t) {
                     CvEventUpdate update;
                     // The update case relies on this negative operation to make trackUpdate fail.
                     update.operation = -1;
                     t.trackUpdate(update, kNoContext);
                 }},
        SlotCase{"trackAppOpenNotification",
                 [](ProductTracker& t) { t.trackAppOpenNotification(nullptr, kNoContext); }}),
    [](const testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.operation); });

class TrackerHolderTest : public TrackerFixture {
protected:
    void TearDown() override {
        ReleaseTracker();
        TrackerFixture::TearDown();
    }
};

TEST_F(TrackerHolderTest, ATrackerWhoseInitFailedIsHeldAndSilent) {
    TrackerConfig config = Config();
    // With an empty app name the init fails, yet the holder still keeps a tracker, which then has
    // no logger and no initialized SDK.
    config.appName.clear();
    CreateTracker(config, m_Post.Function());
    const auto tracker = HeldTracker();
    ASSERT_NE(tracker, nullptr);
    testing::internal::CaptureStdout();
    tracker->trackTask({}, kNoContext);  // raises inside, but no logger: no line
    CvEventTask task;
    task.name = "t";
    tracker->trackTask(task, kNoContext);  // finds no SDK
    tracker->trackCrash("x");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(cv_analytics::Sdk::IsInitialized());
    // No posts at all shows the failed init neither sends on creation nor on these calls.
    EXPECT_EQ(m_Post.Posts(), 0);
    EXPECT_EQ(tracker->getLogger(), nullptr);
}

// The task is only queued until release: no post happens before ReleaseTracker, the release flush
// delivers exactly one CvEventTask, and a second release returns false because nothing is held.
TEST_F(TrackerHolderTest, ReleaseRunsTheTeardownFlush) {
    RememberSettingsFolder(m_AppName);
    CreateTracker(Config(), m_Post.Function());
    CvEventTask task;
    task.name = "t";
    HeldTracker()->trackTask(task, kNoContext);
    EXPECT_EQ(m_Post.Posts(), 0);
    EXPECT_TRUE(ReleaseTracker());
    EXPECT_EQ(HeldTracker(), nullptr);
    EXPECT_FALSE(cv_analytics::Sdk::IsInitialized());
    EXPECT_EQ(trackertest::EventsNamed(m_Post.Delivered(), "CvEventTask").size(), 1u);
    EXPECT_FALSE(ReleaseTracker());
}

// Creating twice in a row keeps the SDK initialized, and the crash goes through the second tracker
// and is stored exactly once with its reason.
TEST_F(TrackerHolderTest, ASecondTrackerReplacesTheFirstAndKeepsItsSdk) {
    RememberSettingsFolder(m_AppName);
    CreateTracker(Config(), m_Post.Function());
    CreateTracker(Config(), m_Post.Function());
    EXPECT_TRUE(cv_analytics::Sdk::IsInitialized());
    HeldTracker()->trackCrash("second");
    const auto crashes = trackertest::EventsNamed(Stored(), "AppCrashed");
    ASSERT_EQ(crashes.size(), 1u);
    EXPECT_EQ(crashes[0]["properties"]["app_crashed_reason"], "second");
}

// A wrapper over a null tracker turns every slot into a no-op: nothing is printed, the distinct id
// is an empty string and the logger is null.
TEST(ProductTrackerWrapper, WithoutATrackerEverySlotIsEmpty) {
    ProductTrackerWrapper wrapper(nullptr);
    testing::internal::CaptureStdout();
    wrapper.trackTask({}, kNoContext);
    wrapper.trackCrash("x");
    wrapper.setLocale("zh_CN");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(wrapper.getPrimaryDistinctId(), "");
    EXPECT_EQ(wrapper.getLogger(), nullptr);
}

}  // namespace
