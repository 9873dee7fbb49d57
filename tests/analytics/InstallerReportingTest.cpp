// The installer's reporting operations, from InstallerConfig to the records
// the tracker stores and, with a collector, to what reaches the endpoint.
#include "TrackerFixture.h"
#include "analytics/reporting/InstallerReporting.h"
#include "analytics/tracker/TrackerHolder.h"
#include "config/InstallerConfig.h"
#include "platform/Environment.h"
#include "support/ChildRole.h"
#include "support/Collector.h"
#include "utils/Text.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

using namespace corvel::reporting;
using trackertest::EventsNamed;

// Each test gets its own tracker fixture and an installer configuration pointed at a settings
// folder of its own, and the global configuration is put back afterwards.
class InstallerReportingTest : public trackertest::TrackerFixture {
protected:
    void SetUp() override {
        TrackerFixture::SetUp();
        // InstallerConfig is a process-wide instance, so SetUp copies it whole and TearDown
        // assigns the copy back; without this, the suffix, executable name and switches set here
        // would leak into later tests.
        m_Saved = InstallerConfig::Instance();
        InstallerConfig& config = InstallerConfig::Instance();
        // A settings folder of this test's own (the app name is product + suffix).
        config.m_DlAppNameSuffix = Utils::Utf8ToWide("." + m_AppName);
        // The expected cv_app_store and $app_version in the identity test both follow from this
        // executable name.
        config.m_ExeName = L"NotavionInstaller_1.7.9.exe";
        // Tests start without an endpoint; only the delivery test sets one, to a local collector.
        config.m_AnalyticsServerUrl.clear();
        config.m_IsEnableAnalytics = true;
        RememberSettingsFolder(Utils::WideToUtf8(config.m_ProductName + config.m_DlAppNameSuffix));
    }
    void TearDown() override {
        // ReleaseAnalytics is skipped while analytics are disabled and then leaves the tracker
        // held, so ReleaseTracker follows to drop it in every case. The configuration is restored
        // only after both, because ReleaseAnalytics reads the switch the test left.
        ReleaseAnalytics();
        corvel::tracking::ReleaseTracker();
        InstallerConfig::Instance() = m_Saved;
        TrackerFixture::TearDown();
    }

    // Returns the properties of the one queued record with this event name. With none it returns a
    // null value, so the caller's lookups fail their expectations instead of indexing an empty
    // list. With several it fails the count check and returns the first.
    static Json::Value OnlyEvent(const std::string& event) {
        const auto records = EventsNamed(trackertest::Queued(), event);
        EXPECT_EQ(records.size(), 1u) << event;
        return records.empty() ? Json::Value() : records[0]["properties"];
    }

    InstallerConfig m_Saved{L""};
};

TEST_F(InstallerReportingTest, TaskRecordCarriesTheInstallerIdentity) {
    InitAnalytics();
    // Expected in the record as 12.3457: six significant digits of 12.3456789.
    ReportTask(L"大包下载完毕", L"", 12.3456789f, {{L"AB", L"B2"}});
    const Json::Value p = OnlyEvent("CvEventTask");
    EXPECT_EQ(p["cv_task_name"], "大包下载完毕");
    EXPECT_EQ(p["cv_task_result"], "Success");
    EXPECT_EQ(p["$is_first_time"], true);
    EXPECT_EQ(p["cvc_ab"], "B2");
    EXPECT_FALSE(p.isMember("cv_reason"));
    EXPECT_FALSE(p.isMember("cv_aname"));
    // The configured product name followed by the suffix SetUp added.
    EXPECT_EQ(p["cv_app_id"], "Notavion." + m_AppName);
    EXPECT_EQ(p["cv_app_store"], "NotavionInstaller_1.7.9.exe");
    EXPECT_EQ(p["cv_dlapp_id"], "Notavion");
    EXPECT_EQ(p["$app_version"], "1.7.9");
    EXPECT_EQ(p["cv_edition"], "china");
    EXPECT_FALSE(p.isMember("cv_dlapp_version"));  // none configured
    // Six significant digits, as the writer prints a Number.
    EXPECT_THAT(cv_analytics::Sdk::QueuedRecords().at(0), testing::HasSubstr("\"cv_task_elapsed\":12.3457,"));
}

// One reporting operation under test: the label names the instance, report calls the operation
// with the given parameters, and event is the record's event name to filter on.
struct AbCase {
    const char* label;
    std::function<void(const ReportParams&)> report;
    const char* event;
};

// Combines the fixture's setup with a parameter, so every operation runs the same AB cases.
class ReportAbValue : public InstallerReportingTest, public testing::WithParamInterface<AbCase> {};

// A valid group is added, an empty or absent one adds nothing, and a
// malformed one is left out without losing the report.
TEST_P(ReportAbValue, IsAddedOnlyWhenValid) {
    InitAnalytics();
    // Reported in order: a valid group, an empty value, no parameters and a value with a character
    // the check rejects. Only the first should carry cvc_ab, "IN"; the other three keep their
    // records without it.
    const std::pair<ReportParams, const char*> cases[] = {
        {{{L"AB", L"IN"}}, "IN"}, {{{L"AB", L""}}, nullptr}, {{}, nullptr}, {{{L"AB", L"b-2"}}, nullptr}};
    for (const auto& [params, expected] : cases) GetParam().report(params);
    const auto records = EventsNamed(trackertest::Queued(), GetParam().event);
    // All four reports must have been recorded, so that record i lines up with case i below.
    ASSERT_EQ(records.size(), std::size(cases));
    for (size_t i = 0; i < records.size(); ++i) {
        const Json::Value& p = records[i]["properties"];
        if (cases[i].second) EXPECT_EQ(p["cvc_ab"], cases[i].second) << i;
        else EXPECT_FALSE(p.isMember("cvc_ab")) << i;
    }
}

// Each instance is named by its label, so failures show Task, Click or View.
INSTANTIATE_TEST_SUITE_P(
    Operations, ReportAbValue,
    testing::Values(AbCase{"Task", [](const ReportParams& p) { ReportTask(L"下载器启动", L"", 0, p); }, "CvEventTask"},
                    AbCase{"Click", [](const ReportParams& p) { ReportClick(p, L"立即安装"); }, "CvEventClick"},
                    AbCase{"View", [](const ReportParams& p) { ReportView(p); }, "CvEventView"}),
    [](const testing::TestParamInfo<AbCase>& info) { return std::string(info.param.label); });

// The view and crash records carry fixed names and reasons the reporting layer supplies, not
// values passed in.
TEST_F(InstallerReportingTest, ClickViewAndCrashRecords) {
    InitAnalytics();
    ReportClick({{L"AB", L"IN"}}, L"立即体验");
    ReportView({{L"AB", L"IN"}});
    ReportCrash();
    const Json::Value click = OnlyEvent("CvEventClick");
    EXPECT_EQ(click["cv_name"], "立即体验");
    EXPECT_EQ(click["cv_click_type"], "Button");
    EXPECT_FALSE(click.isMember("cv_tab_index"));
    EXPECT_EQ(OnlyEvent("CvEventView")["cv_name"], "安装中");
    EXPECT_EQ(OnlyEvent("AppCrashed")["app_crashed_reason"], "崩溃");
}

// Before InitAnalytics a report is dropped and the SDK stays uninitialized. While disabled,
// InitAnalytics makes no tracker. Once a tracker exists, turning analytics off drops later reports
// and makes ReleaseAnalytics a no-op, which TearDown's ReleaseTracker then cleans up.
TEST_F(InstallerReportingTest, NothingHappensWhenDisabledOrBeforeInit) {
    ReportTask(L"libcurl初始化失败", L"", 0, {{L"AB", L"IN"}});  // before InitAnalytics: dropped
    EXPECT_FALSE(cv_analytics::Sdk::IsInitialized());
    InstallerConfig::Instance().m_IsEnableAnalytics = false;
    InitAnalytics();
    EXPECT_EQ(corvel::tracking::HeldTracker(), nullptr);

    InstallerConfig::Instance().m_IsEnableAnalytics = true;
    InitAnalytics();
    ReportTask(L"kept", L"", 0, {});
    InstallerConfig::Instance().m_IsEnableAnalytics = false;
    ReportTask(L"dropped", L"", 0, {});
    ReleaseAnalytics();  // skipped as well: the tracker stays
    EXPECT_NE(corvel::tracking::HeldTracker(), nullptr);
    const auto tasks = EventsNamed(trackertest::Queued(), "CvEventTask");
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0]["properties"]["cv_task_name"], "kept");
}

// ReleaseAnalytics sends what this run queued and drops the tracker. Only "track" records are
// compared, in report order, as task name and event joined by "|". The view has no task name,
// hence its leading "|".
TEST_F(InstallerReportingTest, ReleaseDeliversTheRunsRecordsToTheEndpoint) {
    testsupport::Collector collector;
    ASSERT_TRUE(collector.Started());
    InstallerConfig::Instance().m_AnalyticsServerUrl = Utils::Utf8ToWide(collector.Url());
    InitAnalytics();
    ReportTask(L"下载器启动", L"", 0, {{L"AB", L"IN"}});
    ReportTask(L"安装成功", L"", 0, {{L"AB", L"IN"}});
    ReportView({{L"AB", L"IN"}});
    ReleaseAnalytics();
    EXPECT_EQ(corvel::tracking::HeldTracker(), nullptr);
    std::vector<std::string> names;
    for (const auto& text : collector.StopAndReadRecords()) {
        const Json::Value record = trackertest::ParseJson(text);
        if (record["type"] == "track") names.push_back(record["properties"].get("cv_task_name", "").asString() + "|" +
                                                        record["event"].asString());
    }
    EXPECT_THAT(names, testing::ElementsAre("下载器启动|CvEventTask", "安装成功|CvEventTask", "|CvEventView"));
}

// Carries the collector's address into the child, which reads it from its environment.
constexpr const wchar_t* kEndpointVariable = L"NOTAVION_TEST_URL";

// A run in which -isenableanalytics=false on the command line met analytics
// turned on in the configuration file: the tracker made before the command
// line was applied reports nothing more and is never released; it is left
// for the end of the process.
CHILD_ROLE("analytics-left-for-the-exit") {
    InstallerConfig& config = InstallerConfig::Instance();
    config.m_IsEnableAnalytics = true;
    config.m_DlAppNameSuffix = L".exitorder";
    config.m_AnalyticsServerUrl = platform::ReadEnvironmentVariable(kEndpointVariable);
    InitAnalytics();
    ReportTask(L"before the command line", L"", 0, {{L"AB", L"IN"}});
    // The command line turns analytics off after the tracker exists: the next report is dropped
    // and ReleaseAnalytics returns without releasing.
    config.m_IsEnableAnalytics = false;
    ReportTask(L"after the command line", L"", 0, {{L"AB", L"IN"}});
    ReleaseAnalytics();
    return 0;
}

// That tracker is torn down at the exit before the analytics layer's own
// state goes (not among the statics, in an order nobody chose): the process
// ends cleanly and its record reaches the endpoint.
TEST(AnalyticsAtExit, ATrackerNobodyReleasedIsTornDownBeforeItsSdk) {
    testsupport::TempFolder data;
    // The child inherits this environment, so its settings and staging files land in the temporary
    // folder.
    platform::WriteEnvironmentVariable(L"XDG_DATA_HOME", data.Path());
    testsupport::Collector collector;
    ASSERT_TRUE(collector.Started());
    platform::WriteEnvironmentVariable(kEndpointVariable, Utils::Utf8ToWide(collector.Url()));
    const auto child = testsupport::StartChild("analytics-left-for-the-exit", testsupport::SelfCommandLine());
    // Cleared once the child has started with it, so later code in this process sees no endpoint.
    platform::WriteEnvironmentVariable(kEndpointVariable, L"");
    const std::string output = testsupport::ReadAllOutput(*child);
    const std::string error = testsupport::ReadAllError(*child);
    child->WaitForExit(-1);
    EXPECT_EQ(child->GetExitCode(), 0u) << error.substr(0, 1500);
    // Any sanitizer report on the child's error stream fails the test. The messages show at most
    // 1500 characters of it.
    EXPECT_EQ(error.find("Sanitizer"), std::string::npos) << error.substr(0, 1500);
    std::vector<std::string> tasks;
    for (const std::string& text : collector.StopAndReadRecords()) {
        Json::Value record;
        // Text that does not parse and every event other than CvEventTask are skipped.
        if (Json::Reader().parse(text, record) && record["event"] == "CvEventTask")
            tasks.push_back(record["properties"]["cv_task_name"].asString());
    }
    // Exactly one task arrives: the one reported before analytics were turned off.
    EXPECT_THAT(tasks, testing::ElementsAre("before the command line"));
}

}  // namespace
