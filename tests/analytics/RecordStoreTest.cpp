/*
 * Tests a store that queues serialized JSON records, sends them in batches through a given post
 * function, and stages unsent records in a file so a later run can send them. FakeServer supplies
 * that post function: it decodes each body into records, keeps each batch in order, runs an
 * optional hook during the post and answers with a status chosen by the test. The cases cover the
 * 1024-record cap that drops the oldest, batches of 30, what a failed or throwing batch puts back,
 * how the staging file is read line by line, and that a closed store neither sends nor keeps later
 * records.
 */
#include "analytics/sdk/RecordStore.h"

#include "analytics/BodyDecoder.h"
#include "analytics/sdk/SendStatus.h"
#include "platform/FileSystem.h"
#include "support/TestFiles.h"

#include <algorithm>
#include <stdexcept>
#include <gmock/gmock.h>

namespace {

using cv_analytics::HeaderList;
using cv_analytics::PostResponse;
using cv_analytics::RecordStore;
using testing::ElementsAre;

// Record("a", 3) yields {"r":"a3"}, a flat object, which is what lets Records split a batch on
// braces.
std::string Record(const std::string& name, int i) { return R"({"r":")" + name + std::to_string(i) + R"("})"; }

// Splits a decoded batch "[{..},{..}]" into its records (test records hold
// no nested objects).
std::vector<std::string> Records(const std::string& batch) {
    std::vector<std::string> records;
    // For "[{"r":"a0"},{"r":"a1"}]" the loop yields the two objects; a batch with no '{' yields an
    // empty vector.
    size_t start = batch.find('{');
    while (start != std::string::npos) {
        const size_t end = batch.find('}', start);
        records.push_back(batch.substr(start, end - start + 1));
        start = batch.find('{', end);
    }
    return records;
}

// A collection endpoint stand-in: decodes every body it is given and answers
// with the status the test chose.
class FakeServer {
public:
    // The lambda captures this, so the poster works only while this FakeServer lives; the stores
    // here are test locals, destroyed before the fixture.
    cv_analytics::PostFunction Poster() {
        return [this](const std::string& url, const std::string& body, const HeaderList& headers,
                      const std::string& contentType) -> PostResponse {
            // Every post is checked to carry the store's URL, no headers and an empty content
            // type.
            EXPECT_EQ(url, "http://127.0.0.1:1/collect");
            EXPECT_TRUE(headers.empty());
            EXPECT_EQ(contentType, "");
            // The batch is recorded before the hook runs, so a throwing hook still leaves its
            // batch counted.
            batches.push_back(Records(bodydecoder::DecodeBody(body)));
            if (duringPost) duringPost();
            // Only status 200 gets "ok"; any other status answers "refused", the text the failure
            // test looks for on standard error.
            return {status, status == 200 ? "ok" : "refused"};
        };
    }
    long status = 200;
    std::function<void()> duringPost;
    std::vector<std::vector<std::string>> batches;
};

class RecordStoreTest : public testing::Test {
protected:
    std::unique_ptr<RecordStore> MakeStore() {
        return std::make_unique<RecordStore>("http://127.0.0.1:1/collect", StagingPath(), m_Server.Poster());
    }
    // The staging file lives in a fresh temp folder, so each test starts without one unless it
    // writes it first.
    std::wstring StagingPath() const { return m_Folder / L"Notavion.downloader_CVSQueue.txt"; }
    std::string StagingText() const {
        std::string text;
        platform::ReadWholeFile(StagingPath(), text);
        return text;
    }
    testsupport::TempFolder m_Folder;
    FakeServer m_Server;
};

TEST_F(RecordStoreTest, The1025thRecordDropsTheOldest) {
    auto store = MakeStore();
    // Adding 1025 records drops only a0, leaving a1 through a1024.
    for (int i = 0; i < 1025; ++i) store->AddSerialized(Record("a", i));
    const auto queue = store->QueueSnapshot();
    ASSERT_EQ(queue.size(), 1024u);
    EXPECT_EQ(queue.front(), Record("a", 1));
    EXPECT_EQ(queue.back(), Record("a", 1024));
}

TEST_F(RecordStoreTest, ThirtyOneRecordsGoAsThirtyThenOne) {
    auto store = MakeStore();
    for (int i = 0; i < 31; ++i) store->AddSerialized(Record("a", i));
    // FlushBatch takes the 30 oldest in order (a0 to a29) and leaves a30 queued; FlushAll then
    // sends that last one.
    EXPECT_TRUE(store->FlushBatch());
    ASSERT_EQ(m_Server.batches.size(), 1u);
    ASSERT_EQ(m_Server.batches[0].size(), 30u);
    EXPECT_EQ(m_Server.batches[0].front(), Record("a", 0));
    EXPECT_EQ(m_Server.batches[0].back(), Record("a", 29));
    EXPECT_EQ(store->QueueLength(), 1u);
    EXPECT_TRUE(store->FlushAll());
    ASSERT_EQ(m_Server.batches.size(), 2u);
    EXPECT_THAT(m_Server.batches[1], ElementsAre(Record("a", 30)));
    EXPECT_TRUE(cv_analytics::LastUploadSucceeded());
}

TEST_F(RecordStoreTest, EmptyQueueSendsNothing) {
    auto store = MakeStore();
    EXPECT_TRUE(store->FlushBatch());
    EXPECT_TRUE(store->FlushAll());
    EXPECT_TRUE(m_Server.batches.empty());
}

TEST_F(RecordStoreTest, StatusOtherThan200IsAFailureAndTheBatchComesBack) {
    auto store = MakeStore();
    for (int i = 0; i < 3; ++i) store->AddSerialized(Record("a", i));
    // Even 201, a success code in HTTP, counts as a failure here because only 200 is accepted.
    m_Server.status = 201;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store->FlushAll());
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("Analytics SDK send failed: refused"));
    EXPECT_FALSE(cv_analytics::LastUploadSucceeded());
    EXPECT_THAT(store->QueueSnapshot(), ElementsAre(Record("a", 0), Record("a", 1), Record("a", 2)));
    EXPECT_EQ(m_Server.batches.size(), 1u) << "flush all stops at the first failing batch";
}

TEST_F(RecordStoreTest, FailedBatchPutsBackOnlyWhatFitsNewestFirst) {
    auto store = MakeStore();
    for (int i = 0; i < 30; ++i) store->AddSerialized(Record("old", i));
    m_Server.status = 500;
    // While the 30 old records are out, 1000 new ones arrive, leaving room for 24 of the failed
    // 30: the newest 24 (old6 to old29) go back ahead of the new records and old0 to old5 are
    // lost.
    m_Server.duringPost = [&] {
        for (int i = 0; i < 1000; ++i) store->AddSerialized(Record("new", i));
    };
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store->FlushBatch());
    testing::internal::GetCapturedStderr();
    const auto queue = store->QueueSnapshot();
    ASSERT_EQ(queue.size(), 1024u);
    EXPECT_EQ(queue[0], Record("old", 6));
    EXPECT_EQ(queue[23], Record("old", 29));
    EXPECT_EQ(queue[24], Record("new", 0));
}

// An exception on the way of a batch stays inside the flush: it is written
// to standard error, the batch taken is lost, and the flush answers false.
TEST_F(RecordStoreTest, AnExceptionInAFlushLosesItsBatchAndStaysInside) {
    auto store = MakeStore();
    for (int i = 0; i < 31; ++i) store->AddSerialized(Record("a", i));
    // FlushAll takes a batch of 30, the hook throws during the post, those 30 are lost, and a30
    // alone stays queued.
    m_Server.duringPost = [] { throw std::runtime_error("post broke"); };
    testing::internal::CaptureStderr();
    bool flushed = true;
    EXPECT_NO_THROW(flushed = store->FlushAll());
    EXPECT_FALSE(flushed);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("Exception when flush failed: (post broke) "));
    EXPECT_THAT(store->QueueSnapshot(), ElementsAre(Record("a", 30)));
}

TEST_F(RecordStoreTest, StagingFileKeepsOnlyBracedLinesAtTheHead) {
    // Empty lines, the "not a record" line and the unfinished "{\"cut\":" line are dropped, a line
    // ending in \r\n is kept, and the final line without a newline is kept too.
    testsupport::WriteTestFile(StagingPath(), Record("s", 0) + "\n" + Record("s", 1) + "\n\n" + "not a record\n" +
                                                  Record("s", 2) + "\r\n" + Record("s", 3) + "\n{\"cut\":" + "\n" +
                                                  Record("s", 4));
    auto store = MakeStore();
    store->AddSerialized(Record("now", 0));
    EXPECT_TRUE(store->FlushBatch());
    ASSERT_EQ(m_Server.batches.size(), 1u);
    // Records from the staging file come ahead of the record added in this run, and after the
    // successful send the file is empty.
    EXPECT_THAT(m_Server.batches[0], ElementsAre(Record("s", 0), Record("s", 1), Record("s", 2), Record("s", 3),
                                                 Record("s", 4), Record("now", 0)));
    EXPECT_EQ(StagingText(), "");
}

TEST_F(RecordStoreTest, LargeStagingFileKeepsItsLast1024Lines) {
    std::string text;
    // From 2000 staged lines only the last 1024 are kept, so the queue runs from s976 (2000 minus
    // 1024) to s1999; the 500 status puts the failed batch back so the whole queue can be
    // inspected.
    for (int i = 0; i < 2000; ++i) text += Record("s", i) + "\n";
    testsupport::WriteTestFile(StagingPath(), text);
    auto store = MakeStore();
    m_Server.status = 500;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store->FlushBatch());
    testing::internal::GetCapturedStderr();
    const auto queue = store->QueueSnapshot();
    ASSERT_EQ(queue.size(), 1024u);
    EXPECT_EQ(queue.front(), Record("s", 976));
    EXPECT_EQ(queue.back(), Record("s", 1999));
}

TEST_F(RecordStoreTest, GarbledStagingFileIsReadWithTheLineRule) {
    // Garbled bytes before it do not stop the load: the well-formed last record is still sent, and
    // sent last.
    testsupport::WriteTestFile(StagingPath(), std::string("\x00\xFF{{}\n}\x01{\n{", 12) + "\n" + Record("ok", 1));
    auto store = MakeStore();
    EXPECT_TRUE(store->FlushAll());
    ASSERT_EQ(m_Server.batches.size(), 1u);
    EXPECT_EQ(m_Server.batches[0].back(), Record("ok", 1));
}

TEST_F(RecordStoreTest, UnsentRecordsSurviveToTheNextRunWithoutDuplicates) {
    {
        auto store = MakeStore();
        // In the first run all 40 records stay unsent and Close stages them; after it no .tmp file
        // may remain beside the staging file.
        for (int i = 0; i < 40; ++i) store->AddSerialized(Record("run1_", i));
        m_Server.status = 500;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(store->FlushAll());
        testing::internal::GetCapturedStderr();
        store->Close();
    }
    EXPECT_FALSE(platform::PathExists(StagingPath() + L".tmp"));
    m_Server.batches.clear();
    m_Server.status = 200;
    {
        auto store = MakeStore();
        // The second run loads the staged 40 and sends each exactly once, starting with run1_0.
        EXPECT_TRUE(store->FlushAll());
        store->Close();
    }
    size_t sent = 0;
    for (const auto& batch : m_Server.batches) sent += batch.size();
    EXPECT_EQ(sent, 40u);
    EXPECT_EQ(m_Server.batches.front().front(), Record("run1_", 0));
    EXPECT_EQ(StagingText(), "") << "nothing left to send twice";
}

// A flush step still running when the store closes (a detached one) finds
// nothing to send: the records are in the staging file, and only there.
TEST_F(RecordStoreTest, AfterCloseNothingIsSentOrKept) {
    auto store = MakeStore();
    for (int i = 0; i < 3; ++i) store->AddSerialized(Record("closing_", i));
    // Close writes the three queued records to the staging file, one per line; the later add and
    // FlushAll post nothing and leave the queue empty and the file unchanged, yet FlushAll still
    // returns true.
    store->Close();
    const std::string staged = StagingText();
    store->AddSerialized(Record("late_", 0));
    EXPECT_TRUE(store->FlushAll());
    EXPECT_TRUE(m_Server.batches.empty());
    EXPECT_EQ(store->QueueLength(), 0u);
    EXPECT_EQ(StagingText(), staged);
    EXPECT_EQ(std::count(staged.begin(), staged.end(), '\n'), 3);
}

}  // namespace
