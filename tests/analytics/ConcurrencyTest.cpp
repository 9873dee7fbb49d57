// Many threads tracking at once while every upload fails and other threads
// flush: the queue never outgrows its cap, keeps each thread's newest
// records in that thread's order, and what it holds at shutdown reaches the
// staging file and is delivered exactly once by the next run.
#include "analytics/sdk/RecordStore.h"
#include "analytics/sdk/Sdk.h"

#include "analytics/BodyDecoder.h"
#include "platform/FileSystem.h"
#include "support/TestFiles.h"
#include "utils/Text.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using cv_analytics::PostResponse;
using cv_analytics::PropertiesNode;
using cv_analytics::RecordStore;
using cv_analytics::Sdk;

constexpr int kProducers = 8;
constexpr int kRecordsPerProducer = 1250;  // 10,000 records in all
constexpr int kFlushers = 2;
// Producers pause at each tenth of their records until the flushers and the
// watcher have made progress, so that batches fail and samples are taken
// all through the run, however the threads are scheduled.
constexpr int kCheckpoints = 10;

// Who tracked a record and as which of its records (0 = its first).
struct Origin {
    int producer;
    int sequence;
    bool operator<(const Origin& other) const {
        return std::pair(producer, sequence) < std::pair(other.producer, other.sequence);
    }
};

// The integer after "key": in a record; -1 when the member is missing.
int IntMember(const std::string& record, const std::string& key) {
    const std::string label = "\"" + key + "\":";
    const size_t at = record.find(label);
    if (at == std::string::npos) return -1;
    return std::atoi(record.c_str() + at + label.size());
}

Origin OriginOf(const std::string& record) { return {IntMember(record, "cv_producer"), IntMember(record, "cv_seq")}; }

// The top-level objects of a batch text "[{..},{..}]"; records nest objects,
// so the split follows the braces outside strings.
std::vector<std::string> SplitBatch(const std::string& text) {
    std::vector<std::string> records;
    int depth = 0;
    bool inString = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{') {
            if (depth++ == 0) start = i;
        } else if (c == '}' && --depth == 0) {
            records.push_back(text.substr(start, i - start + 1));
        }
    }
    return records;
}

// Each producer's sequence numbers in queue order; a record of no known
// producer is reported in violation.
std::map<int, std::vector<int>> SequencesByProducer(const std::vector<std::string>& queue, std::string& violation) {
    std::map<int, std::vector<int>> sequences;
    for (const auto& record : queue) {
        const Origin origin = OriginOf(record);
        if (origin.producer < 0 || origin.producer >= kProducers || origin.sequence < 0 ||
            origin.sequence >= kRecordsPerProducer) {
            if (violation.empty()) violation = "record of no producer: " + record;
            continue;
        }
        sequences[origin.producer].push_back(origin.sequence);
    }
    return sequences;
}

// True at any moment: each producer's records stand oldest first. Returns
// the first violation, empty when there is none.
std::string OrderViolation(const std::vector<std::string>& queue) {
    std::string violation;
    for (const auto& [producer, seen] : SequencesByProducer(queue, violation)) {
        for (size_t i = 1; i < seen.size() && violation.empty(); ++i)
            if (seen[i] <= seen[i - 1])
                violation = "producer " + std::to_string(producer) + ": record " + std::to_string(seen[i]) +
                            " stands after " + std::to_string(seen[i - 1]);
    }
    return violation;
}

// True once the producers are done: besides the order, what is left of each
// producer is the newest of what it tracked, its numbers rising by one up to
// its last record. (Which producer's records outlive another's depends on
// how the threads interleaved, so no count per producer is fixed.)
std::string NewestViolation(const std::vector<std::string>& queue) {
    std::string violation = OrderViolation(queue);
    for (const auto& [producer, seen] : SequencesByProducer(queue, violation)) {
        const int first = kRecordsPerProducer - static_cast<int>(seen.size());
        if (violation.empty() && !seen.empty() && seen.front() != first)
            violation = "producer " + std::to_string(producer) + " keeps " + std::to_string(seen.size()) +
                        " records starting at " + std::to_string(seen.front()) + ", not its newest from " +
                        std::to_string(first);
    }
    return violation;
}

// Runs kProducers threads calling produce(producer, sequence) for each of
// their records, kFlushers threads calling flush() and one calling sample()
// until the producers are done (at least once). At checkpoint k (1 to
// kCheckpoints - 1) every producer waits until reached(k) is true. Returns
// how many produce calls failed.
int RunConcurrently(const std::function<bool(int, int)>& produce, const std::function<void()>& flush,
                    const std::function<void()>& sample, const std::function<bool(int)>& reached) {
    std::atomic<bool> producing{true};
    std::atomic<int> refused{0};
    std::vector<std::thread> producers, others;
    for (int producer = 0; producer < kProducers; ++producer) {
        producers.emplace_back([&, producer] {
            for (int sequence = 0; sequence < kRecordsPerProducer; ++sequence) {
                constexpr int kStride = kRecordsPerProducer / kCheckpoints;
                if (sequence > 0 && sequence % kStride == 0)
                    while (!reached(sequence / kStride)) std::this_thread::yield();
                if (!produce(producer, sequence)) ++refused;
            }
        });
    }
    for (int flusher = 0; flusher < kFlushers; ++flusher) {
        others.emplace_back([&] {
            while (producing.load()) {
                flush();
                std::this_thread::yield();
            }
        });
    }
    others.emplace_back([&] {
        do {
            sample();
            std::this_thread::yield();
        } while (producing.load());
    });
    for (auto& thread : producers) thread.join();
    producing = false;
    for (auto& thread : others) thread.join();
    return refused.load();
}

// A post that fails after holding the batch a moment: the producers refill
// the queue meanwhile, so the put-back usually finds less room than the
// batch needs.
cv_analytics::PostFunction FailingPost(std::atomic<int>& calls) {
    return [&calls](auto&&...) {
        ++calls;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        return PostResponse{500, "busy"};
    };
}

TEST(RecordStoreConcurrency, QueueNeverOutgrowsItsCapWhileFailedBatchesGoBack) {
    testsupport::TempFolder folder;
    std::atomic<int> failedPosts{0};
    RecordStore store("http://127.0.0.1:1/collect", folder / L"queue.txt", FailingPost(failedPosts));
    size_t longest = 0;  // written by the watcher alone
    std::atomic<int> samples{0};
    testing::internal::CaptureStderr();
    const int refused = RunConcurrently(
        [&](int producer, int sequence) {
            store.AddSerialized(R"({"cv_producer":)" + std::to_string(producer) + R"(,"cv_seq":)" +
                                std::to_string(sequence) + "}");
            return true;
        },
        [&] { store.FlushAll(); },
        [&] {
            longest = std::max(longest, store.QueueLength());
            ++samples;
        },
        [&](int k) { return failedPosts.load() >= k && samples.load() >= k; });
    testing::internal::GetCapturedStderr();

    EXPECT_EQ(refused, 0);
    EXPECT_LE(longest, RecordStore::kMaxQueueSize);
    const auto queue = store.QueueSnapshot();
    EXPECT_EQ(queue.size(), RecordStore::kMaxQueueSize);
    EXPECT_EQ(NewestViolation(queue), "");
}

class SdkConcurrency : public testing::Test {
protected:
    void TearDown() override { Sdk::Shutdown(); }

    std::wstring StagingPath() const { return m_Folder / L"Notavion.downloader_CVSQueue.txt"; }

    testsupport::TempFolder m_Folder;
};

TEST_F(SdkConcurrency, FailingUploadsKeepTheNewestRecordsAndTheNextRunDeliversThemOnce) {
    std::atomic<int> failedPosts{0};
    ASSERT_TRUE(Sdk::Init(StagingPath(), "http://127.0.0.1:1/collect", "device-1", false, FailingPost(failedPosts)));

    // Written by the watcher alone.
    size_t longestQueue = 0;
    std::string violation;  // the first one a sample found
    std::atomic<int> samples{0};
    // The store reports every failed batch on standard error: kept out of
    // the test log and checked below.
    testing::internal::CaptureStderr();
    const int refusedTracks = RunConcurrently(
        [](int producer, int sequence) {
            PropertiesNode properties;
            properties.SetNumber("cv_producer", producer);
            properties.SetNumber("cv_seq", sequence);
            properties.SetString("cv_stage", "stress");
            return Sdk::Track("cv_stress", properties);
        },
        [] { Sdk::FlushAll(); },
        [&] {
            const auto queue = Sdk::QueuedRecords();
            longestQueue = std::max(longestQueue, queue.size());
            // Mid-run a producer's newest records may be out in a batch, so
            // only the order holds here.
            if (violation.empty()) violation = OrderViolation(queue);
            ++samples;
        },
        [&](int k) { return failedPosts.load() >= k && samples.load() >= k; });
    const std::string failures = testing::internal::GetCapturedStderr();

    EXPECT_EQ(refusedTracks, 0);
    EXPECT_THAT(failures, testing::HasSubstr("Analytics SDK send failed: busy"));
    EXPECT_LE(longestQueue, RecordStore::kMaxQueueSize);
    EXPECT_EQ(violation, "") << "seen while the producers ran";

    // Nothing was delivered, so the queue is full, with the newest records.
    const std::vector<std::string> queued = Sdk::QueuedRecords();
    ASSERT_EQ(queued.size(), RecordStore::kMaxQueueSize);
    EXPECT_EQ(NewestViolation(queued), "");
    size_t largestRecord = 0;
    for (const auto& record : queued) largestRecord = std::max(largestRecord, record.size());

    Sdk::Shutdown();
    std::string staged;
    ASSERT_TRUE(platform::ReadWholeFile(StagingPath(), staged));
    EXPECT_LE(staged.size(), RecordStore::kMaxQueueSize * (largestRecord + 1));
    std::vector<std::string> stagedRecords;
    for (std::string_view line : Utils::SplitLines(staged))
        if (!line.empty()) stagedRecords.emplace_back(line);
    EXPECT_EQ(stagedRecords, queued) << "the staging file holds the queue, oldest first";

    std::vector<std::string> delivered;
    ASSERT_TRUE(Sdk::Init(StagingPath(), "http://127.0.0.1:1/collect", "device-1", false,
                          [&](const std::string&, const std::string& body, auto&&...) {
                              for (auto& record : SplitBatch(bodydecoder::DecodeBody(body)))
                                  delivered.push_back(std::move(record));
                              return PostResponse{200, "ok"};
                          }));
    EXPECT_TRUE(Sdk::FlushAll());
    EXPECT_TRUE(Sdk::QueuedRecords().empty());
    std::set<Origin> distinct;
    for (const auto& record : delivered) distinct.insert(OriginOf(record));
    EXPECT_EQ(distinct.size(), delivered.size()) << "a record was delivered twice";
    EXPECT_EQ(delivered, queued);

    Sdk::Shutdown();
    std::string left;
    ASSERT_TRUE(platform::ReadWholeFile(StagingPath(), left));
    EXPECT_EQ(left, "") << "nothing left to send twice";
}

}  // namespace
