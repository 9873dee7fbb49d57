// How the installer's analytics behave at exit when the endpoint is down or
// never answers, measured end to end through the reporting operations:
// the time ReleaseAnalytics takes, that every unsent record is staged, and
// that the next run delivers them exactly once (analytics/ExitReliability.h;
// the test suite runs the same with fewer records).
//
//   build/linux-release/bin/analytics_reliability_bench
//
// Each scenario prints one line "scenario: release N ms (bound B ms),
// staged S of R records, next run delivered D, duplicates 0". A flood
// (10,000 reports from 8 threads while the endpoint is down) prints the
// largest queue it saw and what it did to the resident memory.
#include "analytics/ExitReliability.h"
#include "analytics/sdk/Sdk.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using namespace corvel::reporting;
using reliability::ExitReliability;

constexpr int kTasks = 200;

TEST_P(ExitReliability, ReleaseIsBoundedAndNothingIsLost) {
    const std::string scenario = GetParam();
    const reliability::Outcome outcome = Measure(scenario, kTasks);
    std::printf("%s: release %lld ms (bound %lld ms), staged %zu of %d tasks (%zu lines), next run delivered %zu, "
                "duplicates %d\n",
                scenario.c_str(), static_cast<long long>(outcome.releaseMs),
                static_cast<long long>(reliability::kReleaseBoundMs), outcome.stagedTasks, kTasks, outcome.stagedLines,
                outcome.delivered, outcome.duplicates);
    ExpectNothingLost(outcome, kTasks);
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when absent.
long StatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return 0;
}

// The same settings folder and configuration, for one run of its own.
class ExitFlood : public ExitReliability {};

TEST_F(ExitFlood, AFloodWhileTheEndpointIsDownStaysBounded) {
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
    platform::ReadWholeFile(m_StagingFile, staged);

    std::printf("flood: %d reports from %d threads in %lld ms, largest queue %zu (cap 1024), resident memory "
                "%+.1f MiB (%.1f MiB, peak %.1f MiB), staged %zu\n",
                kThreads * kReportsPerThread, kThreads,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(reported - start).count()),
                largestQueue, (rssAfter - rssBefore) / 1024.0, rssAfter / 1024.0, StatusKiB("VmHWM") / 1024.0,
                reliability::Lines(staged));
    EXPECT_LE(largestQueue, 1024u);
    EXPECT_EQ(reliability::Lines(staged), 1024u);
    // 1024 records of a few hundred bytes; far less than this.
    EXPECT_LT(rssAfter - rssBefore, 64 * 1024);
}

INSTANTIATE_TEST_SUITE_P(Endpoint, ExitReliability, testing::Values("down", "hanging"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
