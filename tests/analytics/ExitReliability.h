#pragma once
// How the installer's analytics behave at exit when the endpoint is down or
// never answers, end to end through the reporting operations: the time
// ReleaseAnalytics takes, that every unsent record is staged, and that the
// next run delivers them exactly once. The suite runs it with a few records
// (analytics/ExitReliabilityTest.cpp), the benchmark with many
// (bench/AnalyticsReliability.cpp).
#include "analytics/reporting/InstallerReporting.h"
#include "analytics/tracker/LocalSettings.h"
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
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace reliability {

// Three flush-all attempts, each ending at its first failing post of at
// most 3 s (the upload timeout), plus room for the staging write.
constexpr int64_t kReleaseBoundMs = 3 * 3000 + 1000;

// What one scenario showed.
struct Outcome {
    int64_t releaseMs = 0;     // ReleaseAnalytics of the failing run
    size_t stagedTasks = 0;    // distinct task records in the staging file after it
    size_t stagedLines = 0;
    size_t delivered = 0;      // distinct task records the next run delivered
    int duplicates = 0;        // records the next run delivered more than once
    std::string leftStaged;    // the staging file after the next run
};

inline std::string TaskName(const std::string& text) {
    Json::Value record;
    Json::CharReaderBuilder builder;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &record, &errors)) return {};
    return record["properties"].get("cv_task_name", "").asString();
}

inline size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

class ExitReliability : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        platform::WriteEnvironmentVariable(L"XDG_DATA_HOME", m_Data.Path());
        m_Saved = InstallerConfig::Instance();
        InstallerConfig& config = InstallerConfig::Instance();
        config.m_IsEnableAnalytics = true;
        // A settings folder per test: the suite runs the scenarios as
        // parallel processes, and under Windows they share one application
        // data folder, so a shared staging file would mix their records.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        config.m_DlAppNameSuffix = Utils::Utf8ToWide(".reliability." + name);
        corvel::tracking::LocalSettings settings;
        settings.ResolvePaths(Utils::WideToUtf8(config.m_ProductName + config.m_DlAppNameSuffix),
                              Utils::ParentFolder(platform::GetModulePath()),
                              corvel::tracking::LocalSettings::DefaultBaseFolder());
        m_SettingsFolder = settings.m_SettingsDirectory;
        m_StagingFile = settings.m_StagingFilePath;
    }
    void TearDown() override {
        InstallerConfig::Instance() = m_Saved;
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(m_SettingsFolder), ignored);
    }

    // One installer run: a few reports, then the exit. Returns the time
    // ReleaseAnalytics took.
    static int64_t Run(const std::string& serverUrl, int firstTask, int tasks) {
        using namespace corvel::reporting;
        InstallerConfig::Instance().m_AnalyticsServerUrl = Utils::Utf8ToWide(serverUrl);
        InitAnalytics();
        for (int i = 0; i < tasks; ++i)
            ReportTask(Utils::Utf8ToWide("task-" + std::to_string(firstTask + i)), L"", 0, {{L"AB", L"IN"}});
        const auto start = std::chrono::steady_clock::now();
        ReleaseAnalytics();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    }

    // A run of tasks reports against an endpoint that is "down" (refuses
    // connections) or "hanging" (never answers), then a run against one
    // that works.
    Outcome Measure(const std::string& scenario, int tasks) {
        Outcome outcome;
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
        outcome.releaseMs = Run(failingUrl, 0, tasks);
        std::string staged;
        EXPECT_TRUE(platform::ReadWholeFile(m_StagingFile, staged));
        std::map<std::string, int> stagedTasks;
        for (const auto line : Utils::SplitLines(staged)) ++stagedTasks[TaskName(std::string(line))];
        stagedTasks.erase("");
        outcome.stagedTasks = stagedTasks.size();
        outcome.stagedLines = Lines(staged);
        hanging.reset();

        // The next run begins as a new process does, after a failed upload.
        testsupport::Collector collector;
        EXPECT_TRUE(collector.Started());
        Run(collector.Url(), tasks, 1);
        std::map<std::string, int> delivered;
        for (const auto& text : collector.StopAndReadRecords()) ++delivered[TaskName(text)];
        delivered.erase("");
        outcome.delivered = delivered.size();
        for (const auto& [name, count] : delivered) outcome.duplicates += count - 1;
        platform::ReadWholeFile(m_StagingFile, outcome.leftStaged);
        return outcome;
    }

    // The exit was bounded, nothing was lost, nothing came twice.
    static void ExpectNothingLost(const Outcome& outcome, int tasks) {
        EXPECT_LE(outcome.releaseMs, kReleaseBoundMs);
        EXPECT_EQ(outcome.stagedTasks, static_cast<size_t>(tasks));
        EXPECT_EQ(outcome.delivered, static_cast<size_t>(tasks + 1));
        EXPECT_EQ(outcome.duplicates, 0);
        EXPECT_EQ(outcome.leftStaged, "");
    }

    testsupport::TempFolder m_Data;
    InstallerConfig m_Saved{L""};
    std::wstring m_SettingsFolder;
    std::wstring m_StagingFile;
};

}  // namespace reliability
