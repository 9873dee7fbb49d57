// The product tracker: init and its identity rules, the records of the
// event operations, their required-field messages and the profile updates.
#include "TrackerFixture.h"
#include "analytics/tracker/CvEnums.h"
#include "analytics/tracker/CvException.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"

#include <gmock/gmock.h>

#include <algorithm>

#include <functional>

namespace {

using namespace corvel::tracking;
using trackertest::EventsNamed;
using trackertest::OfType;
using trackertest::TrackerFixture;

using Operation = std::function<void(ProductTracker&)>;

// An empty context, so a record holds only the event's own fields and the properties every record
// carries.
const CvContextProperties kNoContext;

// The label becomes the test name; call runs on a started tracker; message is the exact
// CvException text expected.
struct RaiseCase {
    const char* label;
    Operation call;
    const char* message;
};

class TrackerRaises : public TrackerFixture, public testing::WithParamInterface<RaiseCase> {};

TEST_P(TrackerRaises, WithItsMessageAndStoresNothing) {
    ProductTracker& tracker = Start();
    // Comparing the stored count before and after shows that a failed check neither queues nor
    // stores a record.
    const size_t before = Stored().size();
    try {
        GetParam().call(tracker);
        // Reached only if the call returns without raising.
        FAIL() << "no CvException";
    } catch (const CvException& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
    EXPECT_EQ(Stored().size(), before);
}

// An order that passes every check. Each case below breaks one field of it. Its currency 0 is
// written as "CNY".
CvEventOrder ValidOrder() {
    CvEventOrder order;
    order.suitId = "suit-1";
    order.currency = CvValue(0);
    order.originalAmount = 10;
    order.paidAmount = 8;
    return order;
}

// A payment that passes every check. Result 0 counts as a success, currency 1 is "USD" and
// platform 2 is "PayPal", as PaymentProfileAndVipLevel shows.
CvEventPayment ValidPayment() {
    CvEventPayment payment;
    payment.orderId = "order-1";
    payment.currency = CvValue(1);
    payment.paidPlatform = CvValue(2);
    payment.result = CvValue(0);
    payment.paidAmount = 8;
    payment.originalAmount = 10;
    return payment;
}

// The open-notification checks test plan id, then plan type, then title, so each case below
// empties one more of them.
CvEventAppOpenNotification Notification(std::string planId, std::string planType, std::string title) {
    CvEventAppOpenNotification n;
    n.planId = std::move(planId);
    n.planType = std::move(planType);
    n.msgTitle = std::move(title);
    return n;
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, TrackerRaises,
    testing::Values(
        RaiseCase{"ClickName", [](ProductTracker& t) { t.trackClick({}, kNoContext); }, "cvEventClick.name is empty"},
        RaiseCase{"ClickType",
                  [](ProductTracker& t) {
                      CvEventClick click;
                      click.name = "b";
                      // 9 is not a known click type; 0 gives "Button" and 1 gives "Banner" in the
                      // record tests.
                      click.clickType = 9;
                      t.trackClick(click, kNoContext);
                  },
                  "Unknown ClickType [9]!"},
        RaiseCase{"ViewName", [](ProductTracker& t) { t.trackView({}, kNoContext); }, "cvEventView.name is empty"},
        RaiseCase{"CashierName", [](ProductTracker& t) { t.trackCashier({}, kNoContext); },
                  "cvEventCashier.cv_cashier_name is empty"},
        RaiseCase{"ShareResult",
                  [](ProductTracker& t) {
                      CvEventShare share;
                      // Share results are checked against the task-result table, which has no
                      // entry for 4.
                      share.result = CvValue(4);
                      t.trackShare(share, kNoContext);
                  },
                  "Unknown task result [4]!"},
        RaiseCase{"TaskName", [](ProductTracker& t) { t.trackTask({}, kNoContext); }, "cvEventTask.name is empty"},
        RaiseCase{"FileAname", [](ProductTracker& t) { t.trackFile({}, kNoContext); }, "cvEventFile.aname is empty"},
        RaiseCase{"FileIo",
                  [](ProductTracker& t) {
                      CvEventFile file;
                      file.aname = "a";
                      // 1 means output; 2 is refused.
                      file.io = CvValue(2);
                      t.trackFile(file, kNoContext);
                  },
                  "the io type is invalid"},
        RaiseCase{"OrderSuit",
                  [](ProductTracker& t) {
                      CvEventOrder order = ValidOrder();
                      order.suitId.clear();
                      t.trackOrder(order, kNoContext);
                  },
                  "cvEventOrder.cvSuitId is empty"},
        RaiseCase{"OrderCurrency",
                  [](ProductTracker& t) {
                      CvEventOrder order = ValidOrder();
                      // After reset the currency is unset, which is a different error from an
                      // unknown value.
                      order.currency.reset();
                      t.trackOrder(order, kNoContext);
                  },
                  "cvEventOrder.cvCurrency is nullptr"},
        RaiseCase{"OrderPaidZero",
                  [](ProductTracker& t) {
                      CvEventOrder order = ValidOrder();
                      order.paidAmount = 0;
                      t.trackOrder(order, kNoContext);
                  },
                  "cvEventOrder.originalAmount is less than zero"},
        RaiseCase{"OrderUnknownCurrency",
                  [](ProductTracker& t) {
                      CvEventOrder order = ValidOrder();
                      // 11 is outside the currency table.
                      order.currency = CvValue(11);
                      t.trackOrder(order, kNoContext);
                  },
                  "Unknown currency [11]!"},
        RaiseCase{"PaymentOrderId",
                  [](ProductTracker& t) {
                      CvEventPayment payment = ValidPayment();
                      payment.orderId.clear();
                      t.trackPayment(payment, kNoContext);
                  },
                  "cvEventPayment.cvOrderId is empty"},
        RaiseCase{"PaymentPaid",
                  [](ProductTracker& t) {
                      CvEventPayment payment = ValidPayment();
                      payment.paidAmount = -1.5f;
                      payment.originalAmount = -2;  // the paid amount is checked first
                      t.trackPayment(payment, kNoContext);
                  },
                  "paidAmount = -1.500000 is invalid"},
        RaiseCase{"PaymentOriginal",
                  [](ProductTracker& t) {
                      CvEventPayment payment = ValidPayment();
                      payment.originalAmount = -2;
                      t.trackPayment(payment, kNoContext);
                  },
                  "originalAmount = -2.000000 is invalid"},
        RaiseCase{"PaymentCancelled",
                  [](ProductTracker& t) {
                      CvEventPayment payment = ValidPayment();
                      // A result of 1 is refused with the same message as a missing result.
                      payment.result = CvValue(1);
                      t.trackPayment(payment, kNoContext);
                  },
                  "cvEventPayment.result is invalid"},
        RaiseCase{"PaymentNoResult",
                  [](ProductTracker& t) {
                      CvEventPayment payment = ValidPayment();
                      payment.result.reset();
                      t.trackPayment(payment, kNoContext);
                  },
                  "cvEventPayment.result is invalid"},
        RaiseCase{"UpdateOp",
                  [](ProductTracker& t) {
                      CvEventUpdate update;
                      // 7 is not a CvUpdateOp.
                      update.operation = 7;
                      t.trackUpdate(update, kNoContext);
                  },
                  "Unknown CvUpdateOp [7]!"},
        RaiseCase{"DownloadEndResult",
                  [](ProductTracker& t) {
                      CvEventUpdate update;
                      update.operation = static_cast<int>(CvUpdateOp::DownloadEnd);
                      // DownloadEnd needs a result; an elapsed time alone is not enough.
                      update.elapsed = CvValue(1.0f);
                      t.trackUpdate(update, kNoContext);
                  },
                  "Unknown updateResultInfo info"},
        RaiseCase{"UpgrateEndElapsed",
                  [](ProductTracker& t) {
                      CvEventUpdate update;
                      update.operation = static_cast<int>(CvUpdateOp::UpgrateEnd);
                      // UpgrateEnd needs an elapsed time as well as a result.
                      update.result = CvValue(0);
                      t.trackUpdate(update, kNoContext);
                  },
                  "invalid elapsed info"},
        RaiseCase{"NotificationAbsent", [](ProductTracker& t) { t.trackAppOpenNotification(nullptr, kNoContext); },
                  "&appOpenNotification is nullptr"},
        RaiseCase{"NotificationPlanId",
                  [](ProductTracker& t) {
                      // All three fields are empty, but the plan id is checked first, so its
                      // message wins.
                      const auto n = Notification("", "", "");
                      t.trackAppOpenNotification(&n, kNoContext);
                  },
                  "planID is emptry"},
        RaiseCase{"NotificationPlanType",
                  [](ProductTracker& t) {
                      const auto n = Notification("p", "", "");
                      t.trackAppOpenNotification(&n, kNoContext);
                  },
                  "planType is emptry"},
        RaiseCase{"NotificationTitle",
                  [](ProductTracker& t) {
                      const auto n = Notification("p", "t", "");
                      t.trackAppOpenNotification(&n, kNoContext);
                  },
                  "msgTitle is emptry"},
        RaiseCase{"LoginUserType",
                  [](ProductTracker& t) {
                      CvUserInfo user;
                      user.userId = "u";
                      // 12 is not a known user type; 2 gives "email" in the login tests.
                      user.userType = 12;
                      t.trackLogin(user, true, "", kNoContext);
                  },
                  "Unknown user type [12]!"}),
    [](const testing::TestParamInfo<RaiseCase>& info) { return std::string(info.param.label); });

// One event operation and what its record must and must not hold.
struct RecordCase {
    const char* label;
    Operation call;
    const char* event;
    Json::Value (*expected)();  // members the properties must have, with these values
    // Keys the properties must not have, such as optional fields left unset or given values
    // outside their tables.
    std::vector<std::string> absent;
};

class TrackerRecords : public TrackerFixture, public testing::WithParamInterface<RecordCase> {};

TEST_P(TrackerRecords, HoldTheMappedFields) {
    ProductTracker& tracker = Start();
    GetParam().call(tracker);
    // Exactly one stored record carries the event name; other records, such as profile updates,
    // are ignored.
    const auto records = EventsNamed(Stored(), GetParam().event);
    ASSERT_EQ(records.size(), 1u);
    const Json::Value& properties = records[0]["properties"];
    const Json::Value expected = GetParam().expected();
    // Only the listed keys are compared, so the properties may hold more members, such as the
    // super properties.
    for (const auto& key : expected.getMemberNames()) {
        ASSERT_TRUE(properties.isMember(key)) << key;
        EXPECT_EQ(properties[key], expected[key]) << key;
    }
    for (const auto& key : GetParam().absent) EXPECT_FALSE(properties.isMember(key)) << key;
}

// Builds a JSON object from key and value pairs; for a repeated key the later value wins.
Json::Value Members(std::initializer_list<std::pair<const char*, Json::Value>> members) {
    Json::Value value(Json::objectValue);
    for (const auto& [key, member] : members) value[key] = member;
    return value;
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, TrackerRecords,
    testing::Values(
        RecordCase{"TaskUnknownResultLeftOut",
                   [](ProductTracker& t) {
                       CvEventTask task;
                       task.name = "download";
                       task.elapsed = CvValue(2.5f);
                       // Result 3 has no name, so cv_task_result is left out rather than written
                       // empty. A reason that was never set is left out too.
                       task.result = CvValue(3);
                       t.trackTask(task, kNoContext);
                   },
                   "CvEventTask",
                   [] {
                       return Members({{"cv_task_name", "download"}, {"cv_task_elapsed", 2.5},
                                       {"$is_first_time", true}});
                   },
                   {"cv_task_result", "cv_reason", "cv_aname"}},
        RecordCase{"TaskFail",
                   [](ProductTracker& t) {
                       CvEventTask task;
                       task.name = "install";
                       task.reason = "disk";
                       // Result 2 is written as "Fail", and the reason goes along with it.
                       task.result = CvValue(2);
                       t.trackTask(task, kNoContext);
                   },
                   "CvEventTask", [] { return Members({{"cv_task_result", "Fail"}, {"cv_reason", "disk"}}); },
                   {"cv_task_elapsed"}},
        RecordCase{"ClickTabIndexZero",
                   [](ProductTracker& t) {
                       CvEventClick click;
                       click.name = "立即体验";
                       // A tab index of 0 is still written; the default click type is written as
                       // "Button".
                       click.tabIndex = CvValue(0);
                       t.trackClick(click, kNoContext);
                   },
                   "CvEventClick",
                   [] {
                       return Members({{"cv_name", "立即体验"}, {"cv_click_type", "Button"}, {"cv_tab_index", 0}});
                   },
                   {"cv_banner_index", "cv_title"}},
        RecordCase{"ClickWithoutTabIndex",
                   [](ProductTracker& t) {
                       CvEventClick click;
                       click.name = "b";
                       // With no tab index set, cv_tab_index is left out.
                       click.clickType = 1;
                       t.trackClick(click, kNoContext);
                   },
                   "CvEventClick", [] { return Members({{"cv_click_type", "Banner"}}); }, {"cv_tab_index"}},
        RecordCase{"FileOutput",
                   [](ProductTracker& t) {
                       CvEventFile file;
                       file.aname = "save";
                       file.io = CvValue(1);
                       file.size = CvValue(0.0f);
                       file.width = CvValue(640);
                       // A size of 0.0 and the out-of-range result 5 are both left out, while the
                       // width is written as an integer.
                       file.result = CvValue(5);
                       t.trackFile(file, kNoContext);
                   },
                   "CvEventFile", [] { return Members({{"cv_io", "Output"}, {"cv_width", 640}}); },
                   {"cv_size", "cv_result"}},
        RecordCase{"OrderAmounts",
                   [](ProductTracker& t) {
                       CvEventOrder order = ValidOrder();
                       order.curPaidAmount = 3;  // whole Numbers are written without a point
                       t.trackOrder(order, kNoContext);
                   },
                   "CvEventOrder",
                   [] {
                       // Whole amounts are compared as integers, matching how the record writes
                       // them.
                       return Members({{"cv_currency", "CNY"}, {"cv_original_amount", 10}, {"cv_paid_amount", 8},
                                       {"cv_cur_paid_amount", 3}, {"cv_suit_id", "suit-1"}});
                   },
                   {"cv_cur_original_amount", "cv_campaign_code"}},
        RecordCase{"UpdateCheckWithoutResult",
                   [](ProductTracker& t) { t.trackUpdate({}, kNoContext); }, "CvEventUpdate",
                   [] { return Members({{"cv_update_op", "UpdateCheck"}, {"cv_update_result", ""}}); },
                   {"$is_first_time", "cv_elapsed"}},
        RecordCase{"UpgrateEnd",
                   [](ProductTracker& t) {
                       CvEventUpdate update;
                       update.operation = static_cast<int>(CvUpdateOp::UpgrateEnd);
                       // Result 4 is written as "Latest"; this operation marks the record as a
                       // first time.
                       update.result = CvValue(4);
                       update.elapsed = CvValue(0.5f);
                       t.trackUpdate(update, kNoContext);
                   },
                   "CvEventUpdate",
                   [] {
                       return Members({{"cv_update_op", "UpgrateEnd"}, {"cv_update_result", "Latest"},
                                       {"cv_elapsed", 0.5}, {"$is_first_time", true}});
                   },
                   {}},
        RecordCase{"Crash", [](ProductTracker& t) { t.trackCrash("崩溃"); }, "AppCrashed",
                   [] { return Members({{"app_crashed_reason", "崩溃"}}); }, {"$is_first_time"}},
        RecordCase{"UninstallWithoutReason", [](ProductTracker& t) { t.trackUninstall("", kNoContext); },
                   "CvEventUninstall", [] { return Members({{"cv_app_platform", "Windows"}}); },
                   {"cv_uninstall_reason", "$is_first_time"}},
        RecordCase{"Notification",
                   [](ProductTracker& t) {
                       // The optional link URL is left unset, so $sf_link_url must not appear.
                       const auto n = Notification("plan", "type", "title");
                       t.trackAppOpenNotification(&n, kNoContext);
                   },
                   "AppOpenNotification",
                   [] {
                       return Members({{"$sf_plan_id", "plan"}, {"$sf_plan_type", "type"}, {"$sf_msg_title", "title"},
                                       {"$is_first_time", true}});
                   },
                   {"$sf_link_url"}},
        RecordCase{"LoginWithoutUser", [](ProductTracker& t) { t.trackLogin({}, false, "timeout", kNoContext); },
                   "CvEventLogin",
                   [] { return Members({{"cv_type", "unknown"}, {"cv_result", "Fail"}, {"cv_reason", "timeout"}}); },
                   {"$is_first_time", "cv_user_id", "cv_login_id"}}),
    [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.label); });

// Each identity field in turn is cleared; init must raise before it creates a logger, starts the
// SDK or resolves the settings file.
TEST_F(TrackerFixture, InitRaisesForAMissingIdentityBeforeTouchingAFile) {
    struct Case {
        void (*clear)(TrackerConfig&);
        const char* message;
    };
    const Case cases[] = {{[](TrackerConfig& c) { c.appName.clear(); }, "appName is empty"},
                          {[](TrackerConfig& c) { c.appVersion.clear(); }, "appVersion is empty"},
                          {[](TrackerConfig& c) { c.appStore.clear(); }, "appStore is empty"}};
    for (const auto& item : cases) {
        TrackerConfig config = Config();
        item.clear(config);
        // The tracker is built directly rather than through Start, so the failing init is called
        // here and its exception caught.
        ProductTrackerImpl tracker(config, m_Post.Function());
        try {
            tracker.init();
            ADD_FAILURE() << "no CvException for " << item.message;
        } catch (const CvException& error) {
            EXPECT_STREQ(error.what(), item.message);
            // Operation names the call that raised.
            EXPECT_EQ(error.Operation(), "init");
        }
        EXPECT_EQ(tracker.getLogger(), nullptr);
        EXPECT_FALSE(cv_analytics::Sdk::IsInitialized());
        // An empty path shows ResolvePaths never ran, so no file or folder was touched.
        EXPECT_TRUE(tracker.Settings().m_SettingsFile.empty());
    }
}

TEST_F(TrackerFixture, EveryTrackRecordCarriesTheSuperProperties) {
    TrackerConfig config = Config();
    config.dlAppVersion = "9.1";
    // Edition 1 is written as "overseas".
    config.edition = 1;
    Start(config).trackCrash("");
    const auto crashes = EventsNamed(Stored(), "AppCrashed");
    ASSERT_EQ(crashes.size(), 1u);
    const Json::Value& p = crashes[0]["properties"];
    EXPECT_EQ(p["cv_app_id"], m_AppName);
    EXPECT_EQ(p["$app_id"], m_AppName);
    EXPECT_EQ(p["$app_version"], "2.4.1");
    EXPECT_EQ(p["cv_app_store"], "NotavionInstaller.exe");
    EXPECT_EQ(p["cv_edition"], "overseas");
    EXPECT_EQ(p["cv_dlapp_id"], "Notavion");
    EXPECT_EQ(p["cv_dlapp_version"], "9.1");
    EXPECT_EQ(p["cv_app_platform"], "Windows");
    EXPECT_EQ(p["cv_track_type"], "Client");
    EXPECT_EQ(p["cv_sdk_version"], "3.3.8");
    EXPECT_EQ(p["cv_sdk"], "WindowsCPP");
    EXPECT_EQ(p["$os"], "Windows");
    // OS version, screen size and locale come from the machine, so only their presence and type
    // are checked.
    EXPECT_FALSE(p["$os_version"].asString().empty());
    EXPECT_TRUE(p["$screen_width"].isInt());
    EXPECT_TRUE(p["$screen_height"].isInt());
    EXPECT_TRUE(p.isMember("cv_l10n_locale"));
    EXPECT_FALSE(p.isMember("cv_user_id"));
    // No user has logged in, and a crash with an empty reason leaves app_crashed_reason out.
    EXPECT_FALSE(p.isMember("app_crashed_reason"));
}

TEST_F(TrackerFixture, SetLocaleReplacesTheLocaleProperties) {
    ProductTracker& tracker = Start();
    // The locale is split at the underscore: "fr_CA" gives language "fr" and country "CA".
    tracker.setLocale("fr_CA");
    tracker.trackCrash("");
    const auto crashes = EventsNamed(Stored(), "AppCrashed");
    ASSERT_EQ(crashes.size(), 1u);
    EXPECT_EQ(crashes[0]["properties"]["cv_l10n_locale"], "fr_CA");
    EXPECT_EQ(crashes[0]["properties"]["cv_l10n_language"], "fr");
    EXPECT_EQ(crashes[0]["properties"]["cv_l10n_country"], "CA");
}

TEST_F(TrackerFixture, ContextIsMergedIntoItsOwnSlotOnly) {
    ProductTracker& tracker = Start();
    CvContextProperties context;
    // The list of event types limits a property to those events; both properties here go only to
    // tasks.
    context.setProperty("cvc_ab", std::string("B2"), {static_cast<int>(CvEventType::Task)});
    context.setProperty("cv_task_name", std::string("from context"), {static_cast<int>(CvEventType::Task)});
    CvEventTask task;
    task.name = "own";
    tracker.trackTask(task, context);
    CvEventView view;
    view.name = "page";
    tracker.trackView(view, context);
    const auto records = Stored();
    const auto tasks = EventsNamed(records, "CvEventTask");
    const auto views = EventsNamed(records, "CvEventView");
    ASSERT_EQ(tasks.size(), 1u);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(tasks[0]["properties"]["cvc_ab"], "B2");
    EXPECT_EQ(tasks[0]["properties"]["cv_task_name"], "from context");  // the context replaces equal keys
    // The same context adds nothing to a view, because views are not in the list.
    EXPECT_FALSE(views[0]["properties"].isMember("cvc_ab"));
}

TEST_F(TrackerFixture, DeferredEventsWaitForTheNextFlushNowEvent) {
    ProductTracker& tracker = Start();
    tracker.trackCrash("");  // flush now, but nothing counts as pending yet
    EXPECT_EQ(m_Post.Posts(), 0);
    CvEventTask task;
    task.name = "t";
    tracker.trackTask(task, kNoContext);
    tracker.trackTask(task, kNoContext);
    EXPECT_EQ(m_Post.Posts(), 0);
    // The crash and both tasks are still queued; none of them has been posted.
    EXPECT_EQ(cv_analytics::Sdk::QueuedRecords().size(), 3u);
    // Uninstall flushes at once and sends the three queued records along with itself.
    tracker.trackUninstall("bye", kNoContext);
    const auto delivered = m_Post.Delivered();
    EXPECT_EQ(EventsNamed(delivered, "AppCrashed").size(), 1u);
    EXPECT_EQ(EventsNamed(delivered, "CvEventTask").size(), 2u);
    ASSERT_EQ(EventsNamed(delivered, "CvEventUninstall").size(), 1u);
    EXPECT_EQ(EventsNamed(delivered, "CvEventUninstall")[0]["properties"]["cv_uninstall_reason"], "bye");
    EXPECT_TRUE(cv_analytics::Sdk::QueuedRecords().empty());
}

// A launch is "CvEventLaunch" with no properties of its own when its slot of
// the context is empty (only those every record carries), the slot's when
// it holds some; and it is flushed at once, taking what was pending along.
TEST_F(TrackerFixture, LaunchCarriesOnlyItsSlotAndIsFlushedAtOnce) {
    ProductTracker& tracker = Start();
    CvEventTask task;
    task.name = "before the launch";
    tracker.trackTask(task, kNoContext);
    EXPECT_EQ(m_Post.Posts(), 0);
    tracker.trackLaunch(kNoContext);
    // One post carries the launch together with the task that was pending.
    EXPECT_EQ(m_Post.Posts(), 1);
    EXPECT_TRUE(cv_analytics::Sdk::QueuedRecords().empty());
    // A bare event through the SDK gives the set of property names every record carries, for
    // comparison.
    ASSERT_TRUE(cv_analytics::Sdk::Track("plain"));  // what every record carries, and nothing more

    CvContextProperties context;
    context.setProperty("cvc_ab", std::string("B2"), {static_cast<int>(CvEventType::Launch)});
    tracker.trackLaunch(context);
    const auto records = Stored();
    const auto launches = EventsNamed(records, "CvEventLaunch");
    const auto plain = EventsNamed(records, "plain");
    ASSERT_EQ(launches.size(), 2u);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(EventsNamed(m_Post.Delivered(), "CvEventTask").size(), 1u);
    // JSON member names come back sorted, which is why the expected list is sorted after cvc_ab is
    // added.
    EXPECT_EQ(launches[0]["properties"].getMemberNames(), plain[0]["properties"].getMemberNames());
    std::vector<std::string> withSlot = plain[0]["properties"].getMemberNames();
    withSlot.push_back("cvc_ab");
    std::sort(withSlot.begin(), withSlot.end());
    EXPECT_EQ(launches[1]["properties"].getMemberNames(), withSlot);
    EXPECT_EQ(launches[1]["properties"]["cvc_ab"], "B2");
}

TEST_F(TrackerFixture, TeardownFlushesPendingRecords) {
    CvEventView view;
    view.name = "安装中";
    Start().trackView(view, kNoContext);
    EXPECT_EQ(m_Post.Posts(), 0);
    // Stop's teardown flushes the view that was only queued.
    Stop();
    EXPECT_EQ(EventsNamed(m_Post.Delivered(), "CvEventView").size(), 1u);
}

TEST_F(TrackerFixture, ActivityIsAnInstallationWithTheFirstVisitProfile) {
    Start().trackActivity(kNoContext);
    const auto records = Stored();
    const auto activity = EventsNamed(records, "CvEventActivity");
    ASSERT_EQ(activity.size(), 1u);
    const Json::Value& p = activity[0]["properties"];
    // The install-source and user-agent texts are checked as the activity record writes them.
    EXPECT_EQ(p["$ios_install_source"], "android_id=123##imei=1234##mac=123");
    EXPECT_THAT(p["$user_agent"].asString(), testing::StartsWith("Mozilla/5.0(Windows "));
    EXPECT_EQ(p["$is_first_time"], true);
    std::vector<std::string> profileKeys;
    for (const auto& record : records)
        if (record["type"].asString().rfind("profile_", 0) == 0)
            for (const auto& key : record["properties"].getMemberNames()) profileKeys.push_back(key);
    // A superset check: the profile records may hold further keys.
    EXPECT_THAT(profileKeys, testing::IsSupersetOf({"$first_visit_time", "cv_first_visit_date", "cv_last_visit_date",
                                                    "cv_os", "cv_os_version", "cv_app_store", "cv_app_platform",
                                                    "cv_last_app_id", "cv_last_app_version", "$ios_install_source"}));
    EXPECT_THAT(profileKeys, testing::Not(testing::Contains("cv_ip")));  // no location in this product
}

TEST_F(TrackerFixture, PaymentProfileAndVipLevel) {
    ProductTrackerImpl& tracker = Start();
    CvEventPayment failed = ValidPayment();
    failed.result = CvValue(2);
    tracker.trackPayment(failed, kNoContext);
    // A failed payment does not raise the VIP level.
    EXPECT_EQ(tracker.Settings().m_VipLevel, 0);
    const auto afterFail = Stored();
    EXPECT_EQ(EventsNamed(afterFail, "CvEventPayment").size(), 1u);
    // A failed payment still adds two increment records to the profile.
    EXPECT_EQ(OfType(afterFail, "profile_increment").size(), 2u);  // paid count and consumption

    tracker.trackPayment(ValidPayment(), kNoContext);
    EXPECT_EQ(tracker.Settings().m_VipLevel, 1);
    // A successful payment raises the level and saves it under [Base] UserVipLevel.
    EXPECT_EQ(platform::ReadProfileInt(L"Base", L"UserVipLevel", 0, tracker.Settings().m_SettingsFile), 1);
    const auto payments = EventsNamed(Stored(), "CvEventPayment");
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(payments[1]["properties"]["cv_result"], "Success");
    EXPECT_EQ(payments[1]["properties"]["cv_currency"], "USD");
    EXPECT_EQ(payments[1]["properties"]["cv_paid_platform"], "PayPal");
}

TEST_F(TrackerFixture, PaymentWithoutCurrencyOrPlatformLeavesThemOut) {
    CvEventPayment payment = ValidPayment();
    payment.currency.reset();
    payment.paidPlatform.reset();
    Start().trackPayment(payment, kNoContext);
    const auto payments = EventsNamed(Stored(), "CvEventPayment");
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_FALSE(payments[0]["properties"].isMember("cv_currency"));
    EXPECT_FALSE(payments[0]["properties"].isMember("cv_paid_platform"));
}

// A user without a name; type 2 is written as "email" in the login record.
CvUserInfo User(const std::string& id) {
    CvUserInfo user;
    user.userId = id;
    user.userType = 2;
    user.vipLevel = 3;
    return user;
}

TEST_F(TrackerFixture, LoginSignsUpOnceAndIsKeptAcrossRuns) {
    ProductTrackerImpl& first = Start();
    const std::string device = first.Settings().m_DistinctId;
    first.trackLogin(User("u-42"), true, "", kNoContext);
    first.trackLogin(User("u-42"), true, "", kNoContext);  // already logged in: no second sign-up
    const auto records = Stored();
    const auto signups = OfType(records, "track_signup");
    ASSERT_EQ(signups.size(), 1u);
    // The sign-up links the user id to the device id that was in use before the login.
    EXPECT_EQ(signups[0]["distinct_id"], "u-42");
    EXPECT_EQ(signups[0]["original_id"], device);
    const auto logins = EventsNamed(records, "CvEventLogin");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[0]["properties"]["cv_login_id"], "u-42");
    EXPECT_EQ(logins[0]["properties"]["cv_type"], "email");
    // Only the first login is marked as a first time. The second carries the user id as cv_user_id
    // and is flagged as a login id.
    EXPECT_EQ(logins[0]["properties"]["$is_first_time"], true);
    EXPECT_EQ(logins[1]["properties"]["cv_user_id"], "u-42");
    EXPECT_EQ(logins[1]["properties"]["$is_login_id"], true);
    // Without a location the user profile waits: no profile record yet.
    EXPECT_TRUE(OfType(records, "profile_set").empty());
    const std::wstring file = first.Settings().m_SettingsFile;
    // The login is saved with "OK", the only text that Load reads back as logged in.
    EXPECT_EQ(platform::ReadProfileString(L"Base", L"isLogined", L"", file, 128), L"OK");
    EXPECT_EQ(platform::ReadProfileString(L"Base", L"UserId", L"", file, 128), L"u-42");
    EXPECT_EQ(platform::ReadProfileInt(L"Base", L"UserVipLevel", 0, file), 3);
    Stop();

    ProductTrackerImpl& second = Start();
    // The second run restores the login from the settings file, and the SDK uses the user id as
    // its distinct id.
    EXPECT_TRUE(second.Settings().m_IsLogined);
    EXPECT_EQ(cv_analytics::Sdk::GetDistinctId(), "u-42");
    EXPECT_TRUE(cv_analytics::Sdk::IsLoginId());
    second.trackCrash("");
    const auto crashes = EventsNamed(Stored(), "AppCrashed");
    ASSERT_FALSE(crashes.empty());
    // Records of the new run carry the restored user id.
    EXPECT_EQ(crashes.back()["properties"]["cv_user_id"], "u-42");
}

TEST_F(TrackerFixture, AnotherServerUrlResetsTheIdentity) {
    TrackerConfig config = Config();
    config.serverUrl = "http://127.0.0.1:9/a";
    ProductTrackerImpl& first = Start(config);
    first.trackLogin(User("u-7"), true, "", kNoContext);
    Stop();
    // The first run met a new URL, so it made the primary distinct id.
    const std::string primary = Start(config).getPrimaryDistinctId();
    // The primary distinct id survives the restart, while the SDK keeps the logged-in user id.
    ASSERT_FALSE(primary.empty());
    EXPECT_EQ(cv_analytics::Sdk::GetDistinctId(), "u-7");
    Stop();

    // A different server URL from the one saved in the settings file.
    config.serverUrl = "http://127.0.0.1:9/b";
    ProductTrackerImpl& moved = Start(config);
    EXPECT_FALSE(moved.Settings().m_IsLogined);
    EXPECT_TRUE(moved.Settings().m_UserId.empty());
    // The identity goes back to the primary distinct id, and the login is dropped.
    EXPECT_EQ(moved.Settings().m_DistinctId, primary);
    EXPECT_EQ(cv_analytics::Sdk::GetDistinctId(), primary);
    EXPECT_FALSE(cv_analytics::Sdk::IsLoginId());
    const std::wstring file = moved.Settings().m_SettingsFile;
    EXPECT_EQ(platform::ReadProfileString(L"Base", L"URL", L"", file, 128), L"http://127.0.0.1:9/b");
    // The reset is saved: the new URL, "NG" for the login and the uninstall section.
    EXPECT_EQ(platform::ReadProfileString(L"Base", L"isLogined", L"", file, 128), L"NG");
    EXPECT_EQ(platform::ReadProfileString(L"UninstallInfo", L"AppName", L"", file, 128),
              std::wstring(m_AppName.begin(), m_AppName.end()));
}

// In a new process the last upload counts as failed, so a deferred event's
// step runs on a detached thread; a teardown right after the event must
// still find it pending and send it.
TEST_F(TrackerFixture, TeardownRightAfterADeferredEventOfANewProcessSendsIt) {
    // Marks the last upload as failed, as at the start of a new process.
    cv_analytics::SetLastUploadSucceeded(false);
    CvEventTask task;
    task.name = "last words";
    Start().trackTask(task, kNoContext);
    Stop();
    EXPECT_EQ(EventsNamed(m_Post.Delivered(), "CvEventTask").size(), 1u);
}

TEST_F(TrackerFixture, UnsentRecordsSurviveInTheStagingFile) {
    m_Post.SetStatus(503);
    CvEventTask task;
    task.name = "kept";
    Start().trackTask(task, kNoContext);
    // The path is read before Stop, while m_Tracker still exists.
    const std::wstring staging = m_Tracker->Settings().m_StagingFilePath;
    Stop();  // three failing attempts, then the close writes the queue out
    EXPECT_GE(m_Post.Posts(), 1);
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(staging, bytes));
    // The staging file holds the record as JSON text.
    EXPECT_THAT(bytes, testing::HasSubstr("\"cv_task_name\":\"kept\""));

    // The next run sends them with its first upload, once.
    m_Post.SetStatus(200);
    // The next run starts as if its last upload succeeded, so its deferred view waits for the
    // crash's flush.
    cv_analytics::SetLastUploadSucceeded(true);
    CvEventView view;
    view.name = "next";
    ProductTracker& next = Start();
    next.trackView(view, kNoContext);
    next.trackCrash("");
    Stop();
    const auto delivered = m_Post.Delivered();
    // One task record shows the staged records were sent once, not again at the teardown.
    EXPECT_EQ(EventsNamed(delivered, "CvEventTask").size(), 1u);
    EXPECT_EQ(EventsNamed(delivered, "CvEventView").size(), 1u);
    EXPECT_EQ(EventsNamed(delivered, "AppCrashed").size(), 1u);
}

}  // namespace
