// The single-stream download client against real servers: local files
// through "file:///" addresses here, the package server elsewhere.
#include "download/CurlClient.h"
#include "download/CurlTransfer.h"
#include "http/SharedOptions.h"

#include "analytics/TrackerFixture.h"
#include "analytics/reporting/InstallerReporting.h"
#include "analytics/tracker/TrackerHolder.h"
#include "config/InstallerConfig.h"
#include "platform/AppendFile.h"
#include "support/ChildRole.h"
#include "support/ChildTrace.h"
#include "support/PackageServer.h"

#include "platform/FileSystem.h"
#include "support/TestFiles.h"
#include "utils/Text.h"

#include <curl/curl.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <regex>
#include <thread>

namespace {

class CurlClientFiles : public testing::Test {
protected:
    // "file:///" and the path with forward slashes (a Windows path keeps its
    // drive letter after the three slashes).
    static std::wstring FileUrl(std::wstring path) {
        for (wchar_t& c : path)
            if (c == L'\\') c = L'/';
        return L"file:///" + (path.front() == L'/' ? path.substr(1) : path);
    }

    static std::string Bytes(size_t size) {
        std::string bytes(size, '\0');
        uint32_t state = 12345;
        for (char& byte : bytes) {
            state = state * 1103515245u + 12345u;
            byte = static_cast<char>(state >> 24);
        }
        return bytes;
    }

    testsupport::TempFolder m_Folder;
};

// A local address holding characters outside ASCII reaches the file: it is
// handed over in the ANSI code page, as the file functions below libcurl
// read it.
TEST_F(CurlClientFiles, LocalAddressWithAccentsDownloads) {
    const std::string package = Bytes(1048576 + 17);
    const std::wstring source = m_Folder / L"paquet-été.bin";
    testsupport::WriteTestFile(source, package);
    const std::wstring target = m_Folder / L"target.bin";
    CurlClient client(FileUrl(source), target, nullptr, nullptr);
    EXPECT_EQ(client.Start(), 0);
    std::string received;
    ASSERT_TRUE(platform::ReadWholeFile(target, received));
    EXPECT_EQ(received.size(), package.size());
    EXPECT_TRUE(received == package);
    EXPECT_FALSE(platform::PathExists(client.GetSavePath(true)));
    EXPECT_EQ(client.FileLength(), static_cast<double>(package.size()));
}

TEST_F(CurlClientFiles, SmallOrMissingPackageIsRefusedBeforeAnyTransfer) {
    const struct {
        const wchar_t* name;
        size_t size;  // 0: no file at all
        int result;
    } cases[] = {{L"exact.bin", 1048576, 0}, {L"short.bin", 1048575, CurlClient::kSizeRefused},
                 {L"missing.bin", 0, CurlClient::kSizeRefused}};
    for (const auto& item : cases) {
        const std::wstring source = m_Folder / item.name;
        if (item.size) testsupport::WriteTestFile(source, Bytes(item.size));
        const std::wstring target = m_Folder / (std::wstring(item.name) + L".out");
        CurlClient client(FileUrl(source), target, nullptr, nullptr);
        EXPECT_EQ(client.Start(), item.result) << Utils::WideToUtf8(item.name);
        EXPECT_EQ(platform::PathExists(target), item.result == 0) << Utils::WideToUtf8(item.name);
        if (item.result != 0) {
            EXPECT_FALSE(platform::PathExists(client.GetSavePath(true)));
        }
    }
}

TEST(CurlClient, SavePathWithAndWithoutPartSuffix) {
    CurlClient client(L"http://127.0.0.1:1/p", L"C:\\dl\\Notavion.exe", nullptr, nullptr);
    EXPECT_EQ(client.GetSavePath(false), L"C:\\dl\\Notavion.exe");
    EXPECT_EQ(client.GetSavePath(true), L"C:\\dl\\Notavion.exe.part");
}

struct ProgressLog {
    std::vector<double> percents;
    static void Relay(void* owner, double, double unused, double percent) {
        EXPECT_EQ(unused, 0.0);
        static_cast<ProgressLog*>(owner)->percents.push_back(percent);
    }
};

// Waits for the wall clock's next second, so that what follows runs well
// inside one second.
void WaitForNextSecond() {
    const std::time_t start = std::time(nullptr);
    while (std::time(nullptr) == start) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// At most one progress call per clock second is looked at; a size below
// 1 MiB counts against the transfer's own total; 0 % reports nothing (and
// still uses up its second).
TEST(CurlClient, ProgressIsReportedOncePerSecond) {
    ProgressLog log;
    CurlClient client(L"http://127.0.0.1:1/p", L"unused.bin", &log, ProgressLog::Relay);
    WaitForNextSecond();
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(CurlClient::ProgressCallback(&client, 1000, 100 * i, 0, 0), 0);
    ASSERT_EQ(log.percents.size(), 1u);
    EXPECT_DOUBLE_EQ(log.percents[0], 10.0);

    WaitForNextSecond();
    EXPECT_EQ(CurlClient::ProgressCallback(&client, 1000, 0, 0, 0), 0);
    EXPECT_EQ(CurlClient::ProgressCallback(&client, 1000, 500, 0, 0), 0);
    EXPECT_EQ(log.percents.size(), 1u);
}

// Against the package server: probes, redirects, resuming, faults.
class CurlClientServer : public trackertest::TrackerFixture {
protected:
    void SetUp() override {
        TrackerFixture::SetUp();
        m_Saved = InstallerConfig::Instance();
        InstallerConfig& config = InstallerConfig::Instance();
        config.m_DlAppNameSuffix = Utils::Utf8ToWide("." + m_AppName);
        config.m_IsEnableAnalytics = true;
        config.m_AnalyticsServerUrl.clear();
        RememberSettingsFolder(Utils::WideToUtf8(config.m_ProductName + config.m_DlAppNameSuffix));
        corvel::reporting::InitAnalytics();
    }
    void TearDown() override {
        corvel::tracking::ReleaseTracker();
        InstallerConfig::Instance() = m_Saved;
        TrackerFixture::TearDown();
    }

    static std::vector<std::string> ReportedReasons() {
        std::vector<std::string> reasons;
        for (const auto& record : trackertest::EventsNamed(trackertest::Queued(), "CvEventTask"))
            if (record["properties"]["cv_task_name"] == "下载失败原因")
                reasons.push_back(record["properties"]["cv_reason"].asString());
        return reasons;
    }
    static size_t Count(const std::vector<testsupport::PackageRequest>& log, const std::string& method) {
        return static_cast<size_t>(
            std::count_if(log.begin(), log.end(), [&](const auto& request) { return request.method == method; }));
    }
    std::string Downloaded() const {
        std::string bytes;
        platform::ReadWholeFile(m_Target, bytes);
        return bytes;
    }

    InstallerConfig m_Saved{L""};
    testsupport::TempFolder m_Folder;
    const std::wstring m_Target = m_Folder / L"Notavion_full.exe";
};

TEST_F(CurlClientServer, FollowsTheProductAddressToItsDigestFolder) {
    testsupport::PackageServer server;
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile("Notavion_full.exe", 3 * 1048576 + 5);
    CurlClient client(Utils::Utf8ToWide(server.ProductUrl()), m_Target, nullptr, nullptr);
    EXPECT_EQ(client.Start(), 0);
    EXPECT_EQ(client.RealUrl(), server.PackageUrl("Notavion_full.exe"));
    EXPECT_EQ(client.FileLength(), 3.0 * 1048576 + 5);
    EXPECT_EQ(client.ResumeFrom(), 0);
    EXPECT_TRUE(Downloaded() == server.FileBytes("Notavion_full.exe"));
    EXPECT_FALSE(platform::PathExists(client.GetSavePath(true)));
    const auto log = server.RequestLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().method, "GET");
    EXPECT_EQ(log.back().path, server.PackagePath("Notavion_full.exe"));  // straight to the real address
    EXPECT_EQ(log.back().range, "");
}

struct RefusedCase {
    const char* label;
    const wchar_t* options;
    const char* reason;  // a failed-task reason that must have been reported, or null
};

class CurlClientRefuses : public CurlClientServer, public testing::WithParamInterface<RefusedCase> {};

// The size probes fail: nothing is transferred, no ".part" is made, and a
// refused status is reported.
TEST_P(CurlClientRefuses, BeforeAnyTransfer) {
    testsupport::PackageServer server(GetParam().options);
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile("Notavion_full.exe", 2 * 1048576);
    CurlClient client(Utils::Utf8ToWide(server.ProductUrl()), m_Target, nullptr, nullptr);
    EXPECT_EQ(client.Start(), CurlClient::kSizeRefused);
    EXPECT_FALSE(platform::PathExists(client.GetSavePath(true)));
    EXPECT_FALSE(platform::PathExists(m_Target));
    EXPECT_EQ(Count(server.RequestLog(), "GET"), 0u);
    if (GetParam().reason) {
        EXPECT_THAT(ReportedReasons(), testing::Contains(std::string(GetParam().reason)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Probes, CurlClientRefuses,
    testing::Values(RefusedCase{"NotFound", L"--fault HEAD=status:404", "1.获取文件大小的状态码为=404；"},
                    RefusedCase{"NoContentLength", L"--fault no-length", nullptr},
                    RefusedCase{"RedirectLoopEnds", L"--fault product=redirect-loop", nullptr},
                    // A redirect never leaves http and https.
                    RefusedCase{"RedirectToFtpIsNotFollowed", L"--fault product=redirect-ftp", nullptr}),

    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.label); });

// The schemes a transfer may use (http/SharedOptions.h): a download may
// read a local package, an analytics transfer may not, and no transfer
// goes anywhere but http or https, by its address or by a redirect.
size_t CollectBody(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

CURLcode Transfer(const std::string& address, http::Schemes schemes, std::string* body = nullptr) {
    http::SharedOptions options;
    options.connectTimeoutMs = 5000;
    options.redirects = http::Redirects::kFollowed;
    options.schemes = schemes;
    std::string ignored;
    CURL* handle = curl_easy_init();
    http::ApplySharedOptions(handle, address, options);
    curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, body ? body : &ignored);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 20L);
    const CURLcode code = curl_easy_perform(handle);
    curl_easy_cleanup(handle);
    return code;
}

TEST(TransferSchemes, ADownloadMayReadALocalFileAndNothingLeavesTheWeb) {
    testsupport::TempFolder folder;
    const std::wstring file = folder / L"package.bin";
    testsupport::WriteTestFile(file, "package");
    std::string path = Utils::WideToUtf8(file);
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::string local = path.front() == '/' ? "file://" + path : "file:///" + path;
    std::string body;
    EXPECT_EQ(Transfer(local, download::kDownloadSchemes, &body), CURLE_OK);
    EXPECT_EQ(body, "package");
    EXPECT_EQ(Transfer(local, http::Schemes::kWeb), CURLE_UNSUPPORTED_PROTOCOL);

    // A server that sends the transfer to FTP, on its own port: neither
    // the address nor the redirect is followed there.
    testsupport::PackageServer server(L"--fault product=redirect-ftp");
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile("Notavion_full.exe", 1000);
    std::smatch port;
    const std::string product = server.ProductUrl();
    ASSERT_TRUE(std::regex_search(product, port, std::regex(":([0-9]+)/")));
    EXPECT_EQ(Transfer("ftp://127.0.0.1:" + port[1].str() + "/Notavion_full.exe", download::kDownloadSchemes),
              CURLE_UNSUPPORTED_PROTOCOL);
    EXPECT_EQ(Transfer(product, download::kDownloadSchemes), CURLE_UNSUPPORTED_PROTOCOL);
}

// A ".part" left by an earlier run is resumed from its size, and the
// percentages count its bytes as done.
TEST_F(CurlClientServer, ResumesAnExistingPartFile) {
    // The rest takes about two seconds: progress is reported on the way.
    testsupport::PackageServer server(L"--fault package=rate:500000");
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile("Notavion_full.exe", 6000000);
    const std::string& package = server.FileBytes("Notavion_full.exe");
    ProgressLog log;
    CurlClient client(Utils::Utf8ToWide(server.ProductUrl()), m_Target, &log, ProgressLog::Relay);
    testsupport::WriteTestFile(client.GetSavePath(true), package.substr(0, 5000000));
    EXPECT_EQ(client.Start(), 0);
    EXPECT_EQ(client.ResumeFrom(), 5000000);
    EXPECT_TRUE(Downloaded() == package);
    const auto requests = server.RequestLog();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().range, "bytes=5000000-");
    EXPECT_EQ(requests.back().bytes, 1000000u);
    // The first report already counts the 5,000,000 bytes on disk.
    ASSERT_FALSE(log.percents.empty());
    for (double percent : log.percents) EXPECT_GE(percent, 5000000.0 / 6000000.0 * 100.0 - 1e-9);
}

// A cut-off body fails with libcurl's code, keeps what arrived, and the
// next call resumes it without probing again.
TEST_F(CurlClientServer, RetryResumesWithoutASecondProbe) {
    testsupport::PackageServer server(L"--fault package=cut:1000:1");
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile("Notavion_full.exe", 2 * 1048576);
    CurlClient client(Utils::Utf8ToWide(server.ProductUrl()), m_Target, nullptr, nullptr);
    EXPECT_EQ(client.Start(), 18);  // CURLE_PARTIAL_FILE
    int64_t kept = 0;
    ASSERT_TRUE(platform::QueryFileSize(client.GetSavePath(true), kept));
    EXPECT_EQ(kept, 1000);
    const size_t heads = Count(server.RequestLog(), "HEAD");
    EXPECT_EQ(client.Start(), 0);
    const auto log = server.RequestLog();
    EXPECT_EQ(Count(log, "HEAD"), heads);
    EXPECT_EQ(log.back().range, "bytes=1000-");
    EXPECT_TRUE(Downloaded() == server.FileBytes("Notavion_full.exe"));
}

// One whole transfer as a program of its own, for its trace.
CHILD_ROLE("curl-client-transfer") {
    testsupport::TempFolder folder;
    int result = -1;
    {
        testsupport::PackageServer server;
        server.AddGeneratedFile("Notavion_full.exe", 1100000);
        CurlClient client(Utils::Utf8ToWide(server.ProductUrl()), folder / L"setup.exe", nullptr, nullptr);
        result = client.Start();
    }
    return result;
}

// The transfer's own lines: "start download", the result with libcurl's
// words for it (0 included), "end download", in that order and under the
// transfer's name.
TEST(CurlClientTrace, ATransferIsFramedByItsStartResultAndEnd) {
    const std::string trace = testsupport::CaptureChildTrace("curl-client-transfer");
    const std::regex line(R"(\(CurlClient::Start\)<\d+>: ([^\r\n]*)\r\n)");
    std::vector<std::string> lines;
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back((*it)[1].str());
    EXPECT_THAT(lines, testing::ElementsAre("start download", std::string("error:0:") + curl_easy_strerror(CURLE_OK),
                                            "end download"))
        << trace;
}

}  // namespace
