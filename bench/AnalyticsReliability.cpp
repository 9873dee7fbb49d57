// How the installer's analytics behave at exit when the endpoint is down or
// never answers, measured end to end through the reporting operations:
// the time ReleaseAnalytics takes, that every unsent record is staged, and
// that the next run delivers them exactly once.
//
//   build/linux-release/bin/analytics_reliability_bench
//
// Each scenario prints one line "scenario: release N ms (bound B ms),
// staged S of R records, next run delivered D, duplicates 0". A flood
// (10,000 reports from 8 threads while the endpoint is down) prints the
// largest queue it saw and what it did to the resident memory.
#include "analytics/reporting/InstallerReporting.h"
#include "analytics/sdk/Sdk.h"
#include "analytics/sdk/SendStatus.h"
#include "config/InstallerConfig.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "support/Collector.h"
#include "support/TestFiles.h"
#include "utils/Path.h"
#include "utils/Text.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace corvel::reporting;

// Three flush-all attempts, each ending at its first failing post of at
// most 3 s (the upload timeout), plus room for the staging write.
constexpr int64_t kReleaseBoundMs = 3 * 3000 + 1000;
constexpr int kTasks = 200;

std::string TaskName(const std::string& text) {
    Json::Value record;
    Json::CharReaderBuilder builder;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &record, &errors)) return {};
    return record["properties"].get("cv_task_name", "").asString();
}

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

class AnalyticsReliability : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        platform::WriteEnvironmentVariable(L"XDG_DATA_HOME", m_Data.Path());
        InstallerConfig& config = InstallerConfig::Instance();
        config.m_IsEnableAnalytics = true;
        config.m_DlAppNameSuffix = L".reliability";
    }

    // One installer run: a few reports, then the exit. Returns the time
    // ReleaseAnalytics took.
    int64_t Run(const std::string& serverUrl, int firstTask, int tasks) {
        InstallerConfig::Instance().m_AnalyticsServerUrl = Utils::Utf8ToWide(serverUrl);
        InitAnalytics();
        for (int i = 0; i < tasks; ++i)
            ReportTask(Utils::Utf8ToWide("task-" + std::to_string(firstTask + i)), L"", 0, {{L"AB", L"IN"}});
        const auto start = std::chrono::steady_clock::now();
        ReleaseAnalytics();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    }

    std::wstring StagingFile() const {
        const std::wstring folder = Utils::JoinPath(Utils::JoinPath(m_Data.Path(), L"CVLocal"), L"Notavion.reliability");
        return Utils::JoinPath(folder, L"Notavion.reliability_CVSQueue.txt");
    }

    testsupport::TempFolder m_Data;
};

TEST_P(AnalyticsReliability, ReleaseIsBoundedAndNothingIsLost) {
    const std::string scenario = GetParam();
    std::string failingUrl;
    std::unique_ptr<testsupport::Collector> hanging;
    if (scenario == "down") {
        testsupport::Collector gone;  // a port that was free a moment ago, closed again
        failingUrl = gone.Url();
        gone.StopAndReadRecords();
    } else {
        hanging = std::make_unique<testsupport::Collector>(L"--delay 30");
        failingUrl = hanging->Url();
    }
    const int64_t releaseMs = Run(failingUrl, 0, kTasks);
    std::string staged;
    ASSERT_TRUE(platform::ReadWholeFile(StagingFile(), staged));
    std::map<std::string, int> stagedTasks;
    for (const auto line : Utils::SplitLines(staged)) ++stagedTasks[TaskName(std::string(line))];
    stagedTasks.erase("");
    hanging.reset();

    // The next run begins as a new process does, after a failed upload.
    testsupport::Collector collector;
    ASSERT_TRUE(collector.Started());
    Run(collector.Url(), kTasks, 1);
    std::map<std::string, int> delivered;
    for (const auto& text : collector.StopAndReadRecords()) ++delivered[TaskName(text)];
    delivered.erase("");
    int duplicates = 0;
    for (const auto& [name, count] : delivered) duplicates += count - 1;

    std::printf("%s: release %lld ms (bound %lld ms), staged %zu of %d tasks (%zu lines), next run delivered %zu, "
                "duplicates %d\n",
                scenario.c_str(), static_cast<long long>(releaseMs), static_cast<long long>(kReleaseBoundMs),
                stagedTasks.size(), kTasks, Lines(staged), delivered.size(), duplicates);
    EXPECT_LE(releaseMs, kReleaseBoundMs);
    EXPECT_EQ(stagedTasks.size(), static_cast<size_t>(kTasks));
    EXPECT_EQ(delivered.size(), static_cast<size_t>(kTasks + 1));
    EXPECT_EQ(duplicates, 0);
    std::string left;
    platform::ReadWholeFile(StagingFile(), left);
    EXPECT_EQ(left, "");
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when absent.
long StatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return 0;
}

TEST_F(AnalyticsReliability, AFloodWhileTheEndpointIsDownStaysBounded) {
    constexpr int kThreads = 8;
    constexpr int kReportsPerThread = 1250;
    testsupport::Collector gone;
    const std::string failingUrl = gone.Url();
    gone.StopAndReadRecords();
    InstallerConfig::Instance().m_AnalyticsServerUrl = Utils::Utf8ToWide(failingUrl);
    InitAnalytics();
    const long rssBefore = StatusKiB("VmRSS");

    std::atomic<bool> done{false};
    size_t largestQueue = 0;
    std::thread watcher([&] {
        while (!done) {
            largestQueue = std::max(largestQueue, cv_analytics::Sdk::QueuedRecords().size());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> reporters;
    for (int t = 0; t < kThreads; ++t) {
        reporters.emplace_back([t] {
            for (int i = 0; i < kReportsPerThread; ++i)
                ReportTask(Utils::Utf8ToWide("flood-" + std::to_string(t) + "-" + std::to_string(i)), L"", 0,
                           {{L"AB", L"IN"}});
        });
    }
    for (auto& reporter : reporters) reporter.join();
    const auto reported = std::chrono::steady_clock::now();
    done = true;
    watcher.join();
    largestQueue = std::max(largestQueue, cv_analytics::Sdk::QueuedRecords().size());
    const long rssAfter = StatusKiB("VmRSS");
    ReleaseAnalytics();
    std::string staged;
    platform::ReadWholeFile(StagingFile(), staged);

    std::printf("flood: %d reports from %d threads in %lld ms, largest queue %zu (cap 1024), resident memory "
                "%+.1f MiB (%.1f MiB, peak %.1f MiB), staged %zu\n",
                kThreads * kReportsPerThread, kThreads,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(reported - start).count()),
                largestQueue, (rssAfter - rssBefore) / 1024.0, rssAfter / 1024.0, StatusKiB("VmHWM") / 1024.0,
                Lines(staged));
    EXPECT_LE(largestQueue, 1024u);
    EXPECT_EQ(Lines(staged), 1024u);
    // 1024 records of a few hundred bytes; far less than this.
    EXPECT_LT(rssAfter - rssBefore, 64 * 1024);
}

INSTANTIATE_TEST_SUITE_P(Endpoint, AnalyticsReliability, testing::Values("down", "hanging"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
