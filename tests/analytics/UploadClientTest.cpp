// Uploads through libcurl to the stand-in collector, checked by decoding
// what the collector received.
#include "analytics/sdk/UploadClient.h"

#include "analytics/sdk/RecordStore.h"
#include "analytics/sdk/UploadBody.h"
#include "support/Collector.h"
#include "support/TestFiles.h"

#include <curl/curl.h>
#include <gmock/gmock.h>

namespace {

using cv_analytics::PostResponse;
using cv_analytics::UploadClient;
using testsupport::Collector;

// Each record differs by its id and holds an event name with bytes outside ASCII and a value with
// '+', '/' and '=', which have special meaning in URL form encoding; a delivery that mangles the
// body shows up as a mismatch.
std::string Record(int i) {
    return R"({"_track_id":)" + std::to_string(i) + R"(,"event":"cv_)" "\xE4\xB8\xAD" R"(","x":"a+b/c=d"})";
}

TEST(UploadClient, StoreDeliversEveryRecordInOrder) {
    Collector collector;
    ASSERT_TRUE(collector.Started());
    testsupport::TempFolder folder;
    cv_analytics::RecordStore store(collector.Url(), folder / L"queue.txt", UploadClient::Post);
    // All 31 records go through one FlushAll and must come back byte-equal and in the order they
    // were added.
    for (int i = 0; i < 31; ++i) store.AddSerialized(Record(i));
    EXPECT_TRUE(store.FlushAll());
    const auto received = collector.StopAndReadRecords();
    ASSERT_EQ(received.size(), 31u);
    for (int i = 0; i < 31; ++i) EXPECT_EQ(received[static_cast<size_t>(i)], Record(i));
}

struct FaultCase {
    const char* name;
    const wchar_t* options;
    long status;
};

class UploadFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(UploadFaults, AreFailuresWithTheirStatus) {
    Collector collector(GetParam().options);
    ASSERT_TRUE(collector.Started());
    // "data_list=&gzip=1" carries an empty data list, which the collector answers with 400 in the
    // plain case. A transport failure gives status -1, and every case leaves some body, either the
    // server's reply or an error text.
    const PostResponse response = UploadClient::Post(collector.Url(), "data_list=&gzip=1", {}, "");
    EXPECT_EQ(response.status, GetParam().status) << response.body;
    EXPECT_FALSE(response.body.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, UploadFaults,
                         testing::Values(FaultCase{"bad_body_is_400", L"", 400},
                                         FaultCase{"closed_connection", L"--close", -1},
                                         FaultCase{"never_answering_times_out", L"--delay 6", -1}),
                         [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// A body from the SDK's own client, posted elsewhere or by another client,
// is not taken: the collector holds uploads to the SDK's path and its
// User-Agent ("CorvelAnalytics CPP SDK 0.9").
TEST(UploadClient, TheCollectorTakesTheSdksUploadsOnly) {
    Collector collector;
    ASSERT_TRUE(collector.Started());
    std::string body;
    ASSERT_TRUE(cv_analytics::BuildUploadBody(cv_analytics::BuildBatchText({Record(1)}), body));
    // Same host and port with the last path segment replaced, which the collector answers with
    // 404.
    const std::string elsewhere = collector.Url().substr(0, collector.Url().rfind('/')) + "/elsewhere";
    EXPECT_EQ(UploadClient::Post(elsewhere, body, {}, "").status, 404);

    // The same body from a client that names itself otherwise.
    CURL* other = curl_easy_init();
    ASSERT_NE(other, nullptr);
    const std::string url = collector.Url();
    curl_easy_setopt(other, CURLOPT_URL, url.c_str());
    curl_easy_setopt(other, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(other, CURLOPT_USERAGENT, "curl");
    // The unary + turns the captureless lambda into a plain function pointer, which
    // curl_easy_setopt, a C variadic, needs. It discards the reply instead of letting curl write
    // it to stdout.
    curl_easy_setopt(other, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
    EXPECT_EQ(curl_easy_perform(other), CURLE_OK);
    long status = 0;
    curl_easy_getinfo(other, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(other);
    // Right path and same body, but another User-Agent: refused with 400.
    EXPECT_EQ(status, 400);

    EXPECT_EQ(UploadClient::Post(url, body, {}, "").status, 200);
    // Only the SDK client's own post added a record; the two refused posts left none.
    EXPECT_THAT(collector.StopAndReadRecords(), testing::ElementsAre(Record(1)));
}

TEST(UploadClient, Status201IsAFailureForTheStore) {
    Collector collector(L"--status 201");
    testsupport::TempFolder folder;
    cv_analytics::RecordStore store(collector.Url(), folder / L"queue.txt", UploadClient::Post);
    store.AddSerialized(Record(1));
    testing::internal::CaptureStderr();
    // The store does not take a 201 as delivered: the flush fails and the record stays queued.
    EXPECT_FALSE(store.FlushAll());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(store.QueueLength(), 1u);
    EXPECT_TRUE(collector.StopAndReadRecords().empty());
}

TEST(UploadClient, NoServerGivesAnErrorText) {
    int port = 0;
    {
        Collector collector;  // a port that was free a moment ago, now closed again
        // The port follows the last ':' of the URL; the collector is gone once its block ends, so
        // nothing listens there.
        port = std::stoi(collector.Url().substr(collector.Url().rfind(':') + 1));
    }
    const PostResponse response =
        UploadClient::Post("http://127.0.0.1:" + std::to_string(port) + "/collect", "data_list=&gzip=1", {}, "");
    EXPECT_EQ(response.status, -1);
    // The body is curl's own text for a refused connection.
    EXPECT_EQ(response.body, curl_easy_strerror(CURLE_COULDNT_CONNECT));
}

TEST(UploadClient, EmptyUrlFailsWithoutARequest) {
    // An empty URL yields status -1 with an error text as the body.
    const PostResponse response = UploadClient::Post("", "data_list=&gzip=1", {}, "");
    EXPECT_EQ(response.status, -1);
    EXPECT_FALSE(response.body.empty());
}

}  // namespace
