// What one analytics record costs the installer's threads: Sdk::Track of a
// 10-property event (target: median under 10 us) and the upload body of one
// 30-record batch (target: median under 300 us).
//
//   cmake --preset linux-release
//   cmake --build --preset linux-release --target analytics_bench
//   build/linux-release/bin/analytics_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
//
// Read the "_median" rows. Track runs against a full queue after its first
// 1024 records (the oldest is dropped each time), as it does while the
// endpoint is unreachable; nothing is uploaded during the measurement.
#include "analytics/sdk/Sdk.h"
#include "analytics/sdk/UploadBody.h"
#include "platform/FileSystem.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

using cv_analytics::PostResponse;
using cv_analytics::PropertiesNode;
using cv_analytics::Sdk;

std::wstring StagingPath() { return platform::GetTempFolder() + L"notavion_analytics_bench_queue.txt"; }

// The properties of a typical installer step event, ten of them.
PropertiesNode StepProperties(int step) {
    PropertiesNode properties;
    properties.SetString("cv_app_id", "notavion");
    properties.SetString("cv_channel", "website-download");
    properties.SetString("cv_edition", "standard");
    properties.SetString("cv_label", "download_package");
    properties.SetString("cv_version", "1.7.9.2301");
    properties.SetNumber("cv_step", step);
    properties.SetNumber("cv_duration", static_cast<int64_t>(48213));
    properties.SetNumber("cv_bps", 1843200.5);
    properties.SetBool("cv_retried", false);
    properties.SetList("cv_ext", {"md5_ok", "silent"});
    return properties;
}

// Anything posting during a measurement would time the upload instead.
std::atomic<int> g_Posts{0};
PostResponse CountedPost(const std::string&, const std::string&, const cv_analytics::HeaderList&,
                         const std::string&) {
    ++g_Posts;
    return {500, "no uploads in this benchmark"};
}

void TrackTenPropertyEvent(benchmark::State& state) {
    if (!Sdk::Init(StagingPath(), "http://127.0.0.1:1/collect", "bench-device", false, CountedPost)) {
        state.SkipWithError("Sdk::Init failed");
        return;
    }
    const PropertiesNode properties = StepProperties(3);
    const int postsBefore = g_Posts.load();
    for (auto _ : state) benchmark::DoNotOptimize(Sdk::Track("cv_install_step", properties));
    if (g_Posts.load() != postsBefore) state.SkipWithError("an upload ran during the measurement");
    Sdk::Shutdown();
    platform::DeleteOneFile(StagingPath());
}
BENCHMARK(TrackTenPropertyEvent)->Unit(benchmark::kMicrosecond);

// Thirty records as Sdk::Track makes them, each with its own step number.
std::vector<std::string> ThirtyRecords() {
    std::vector<std::string> records;
    if (!Sdk::Init(StagingPath(), "http://127.0.0.1:1/collect", "bench-device", false, CountedPost)) return records;
    for (int step = 0; step < 30; ++step) Sdk::Track("cv_install_step", StepProperties(step));
    records = Sdk::QueuedRecords();
    Sdk::Shutdown();
    platform::DeleteOneFile(StagingPath());
    return records;
}

void BuildThirtyRecordUploadBody(benchmark::State& state) {
    const std::vector<std::string> records = ThirtyRecords();
    if (records.size() != 30) {
        state.SkipWithError("could not make 30 records");
        return;
    }
    std::string body;
    for (auto _ : state) {
        const bool built = cv_analytics::BuildUploadBody(cv_analytics::BuildBatchText(records), body);
        benchmark::DoNotOptimize(built);
        benchmark::DoNotOptimize(body.data());
    }
    state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BuildThirtyRecordUploadBody)->Unit(benchmark::kMicrosecond);

}  // namespace
