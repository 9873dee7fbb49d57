// The package server wrapper as the download tests use it, checked through
// libcurl: natively against its own child server, under Wine against a
// session of the shared one.
#include "support/PackageServer.h"

#include "utils/Md5.h"

#include <curl/curl.h>
#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::Field;
using testsupport::PackageRequest;
using testsupport::PackageServer;

// Per-request cap given to CURLOPT_TIMEOUT, so a server that hangs fails the test instead of
// blocking it.
constexpr long kTransferSeconds = 30;
// 1.5 MiB, or 1572864 bytes, which is larger than the offset 1000000 where the open-ended range
// starts.
constexpr size_t kPackageSize = 1536 * 1024;
// The space in the name checks encoding: the package path carries it as %20.
constexpr const char* kName = "NotavionSetup 2.7z";


// Result of one Fetch; the defaults (CURLE_FAILED_INIT, status 0, length -1) remain when
// curl_easy_init fails.
struct Fetched {
    CURLcode code = CURLE_FAILED_INIT;
    long status = 0;
    std::string body;
    std::string effectiveUrl;
    curl_off_t length = -1;
};

// libcurl write callback: it appends every chunk to the std::string given as CURLOPT_WRITEDATA.
// Returning the full size*count tells libcurl the chunk was taken; anything less would abort the
// transfer.
size_t Append(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// One request following redirects, as the installer's probes and transfers
// make them. range: "first-last" or "first-"; empty for none.
Fetched Fetch(const std::string& url, bool headOnly, const std::string& range = "") {
    Fetched fetched;
    CURL* curl = curl_easy_init();
    if (!curl) return fetched;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, headOnly ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // "*" bypasses every proxy, including any set in the environment, so requests go straight to
    // the local server.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTransferSeconds);
    // CURLOPT_RANGE takes the value without "bytes="; the server logs it with that prefix, as the
    // Logged expectations show.
    if (!range.empty()) curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &fetched.body);
    fetched.code = curl_easy_perform(curl);
    // Status and effective URL are those of the last response, after any redirects.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &fetched.status);
    char* effective = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        fetched.effectiveUrl = effective;
    // Stays -1 when the final response carried no Content-Length.
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &fetched.length);
    curl_easy_cleanup(curl);
    return fetched;
}

// Matcher for one PackageRequest log entry that checks all five fields at once.
auto Logged(const std::string& method, const std::string& path, const std::string& range, long status,
            uint64_t bytes) {
    return testing::AllOf(Field(&PackageRequest::method, method), Field(&PackageRequest::path, path),
                          Field(&PackageRequest::range, range), Field(&PackageRequest::status, status),
                          Field(&PackageRequest::bytes, bytes));
}

// The inner scope bounds the server's lifetime, so the last Fetch can check that it stopped
// listening.
TEST(PackageServer, ProductRedirectsToTheDigestFolderAndRangesGiveExactlyTheirBytes) {
    std::string productUrl;
    {
        PackageServer server;
        ASSERT_TRUE(server.Started());
        const std::string md5 = server.AddGeneratedFile(kName, kPackageSize);
        const std::string& bytes = server.FileBytes(kName);
        ASSERT_EQ(bytes.size(), kPackageSize);
        EXPECT_EQ(md5, Utils::Md5Hex(bytes));
        // The package lives under a folder named by the file's MD5, with the space in its name
        // encoded.
        EXPECT_EQ(server.PackagePath(kName), "/" + md5 + "/NotavionSetup%202.7z");
        productUrl = server.ProductUrl();

        const Fetched head = Fetch(productUrl, true);
        EXPECT_EQ(head.code, CURLE_OK);
        EXPECT_EQ(head.status, 200);
        EXPECT_EQ(head.effectiveUrl, server.PackageUrl(kName));
        // After the redirect, the HEAD reports the package's full size.
        EXPECT_EQ(head.length, static_cast<curl_off_t>(kPackageSize));

        const Fetched some = Fetch(server.PackageUrl(kName), false, "100-199");
        EXPECT_EQ(some.status, 206);
        // The range 100-199 is inclusive: 100 bytes starting at offset 100.
        EXPECT_EQ(some.body, bytes.substr(100, 100));
        const Fetched rest = Fetch(server.PackageUrl(kName), false, "1000000-");
        EXPECT_EQ(rest.status, 206);
        // Using EXPECT_TRUE on == keeps a failure from printing 572864 bytes of body; the message
        // gives only the size.
        EXPECT_TRUE(rest.body == bytes.substr(1000000)) << rest.body.size() << " bytes";

        // Each redirect hop is logged as its own request. HEAD answers count 0 bytes, and the open
        // range logs 1572864 - 1000000 = 572864 bytes.
        EXPECT_THAT(server.RequestLog(),
                    ElementsAre(Logged("HEAD", "/software/465", "", 302, 0),
                                Logged("HEAD", server.PackagePath(kName), "", 200, 0),
                                Logged("GET", server.PackagePath(kName), "bytes=100-199", 206, 100),
                                Logged("GET", server.PackagePath(kName), "bytes=1000000-", 206,
                                       kPackageSize - 1000000)));
    }
    // Gone with the object.
    EXPECT_EQ(Fetch(productUrl, true).code, CURLE_COULDNT_CONNECT);
}

// One row of the fault table: server options, whether to probe with HEAD, and the expected libcurl
// code, final status and body size.
struct FaultCase {
    const char* name;
    const wchar_t* options;
    bool headOnly;
    CURLcode code;
    long status;
    size_t bodyBytes;
};

class PackageServerFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(PackageServerFaults, ShowInTheAnswer) {
    const FaultCase& fault = GetParam();
    PackageServer server(fault.options);
    ASSERT_TRUE(server.Started());
    ASSERT_FALSE(server.AddGeneratedFile(kName, kPackageSize).empty());
    const Fetched fetched = Fetch(server.ProductUrl(), fault.headOnly);
    EXPECT_EQ(fetched.code, fault.code) << curl_easy_strerror(fetched.code);
    EXPECT_EQ(fetched.status, fault.status);
    EXPECT_EQ(fetched.body.size(), fault.bodyBytes);
    // Only a complete body is compared byte for byte; truncated and error bodies are checked by
    // size alone.
    if (fault.bodyBytes == kPackageSize) {
        EXPECT_TRUE(fetched.body == server.FileBytes(kName));
    }
}

// Each case's name becomes the test's suffix. A HEAD-only status fault leaves a GET untouched
// (200, full body). The redirect loop ends in CURLE_TOO_MANY_REDIRECTS once the 10 allowed by
// MAXREDIRS are used.
INSTANTIATE_TEST_SUITE_P(
    Table, PackageServerFaults,
    testing::Values(FaultCase{"cut_body", L"--fault package=cut:1000", false, CURLE_PARTIAL_FILE, 200, 1000},
                    FaultCase{"head_only_status_fails_the_probe", L"--fault HEAD=status:404", true, CURLE_OK, 404, 0},
                    FaultCase{"head_only_status_spares_the_body", L"--fault HEAD=status:404", false, CURLE_OK, 200,
                              kPackageSize},
                    FaultCase{"status_on_the_product", L"--fault product=status:503", false, CURLE_OK, 503,
                              std::string("fault: status").size()},
                    FaultCase{"redirect_loop_hits_the_cap", L"--fault redirect-loop", true, CURLE_TOO_MANY_REDIRECTS,
                              302, 0}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(PackageServer, CountedFaultActsOnlyTheFirstTimesAndTheLogShowsEachRequest) {
    // With these options, the first GET of the package stops at 5000 bytes (CURLE_PARTIAL_FILE)
    // and the second receives all of it, as the log below records.
    PackageServer server(L"--fault \"GET,package=cut:5000:1\" --alias /latest");
    ASSERT_TRUE(server.Started());
    ASSERT_FALSE(server.AddGeneratedFile(kName, kPackageSize, 7).empty());
    const std::string path = server.PackagePath(kName);

    EXPECT_EQ(Fetch(server.Url("/latest"), false).code, CURLE_PARTIAL_FILE);
    const Fetched second = Fetch(server.Url("/latest"), false);
    EXPECT_EQ(second.code, CURLE_OK);
    EXPECT_TRUE(second.body == server.FileBytes(kName));

    // A redirect's body is a short note naming its target.
    const uint64_t note = std::string("see " + path).size();
    // Both fetches go through the /latest alias, so the log holds four entries: redirect, package,
    // redirect, package. The cut request is still logged as 200, with 5000 bytes.
    EXPECT_THAT(server.RequestLog(),
                ElementsAre(Logged("GET", "/latest", "", 302, note), Logged("GET", path, "", 200, 5000),
                            Logged("GET", "/latest", "", 302, note), Logged("GET", path, "", 200, kPackageSize)));
}

}  // namespace
