// Every kind of transfer follows the system's proxy: the package's probes
// and download (both libcurl downloaders), the analytics upload and the
// location request go through the proxy the user's settings name, go
// direct for a host on its bypass list, and go direct when none is set.
// Natively the settings are the environment; under Wine the current user's
// connection settings.
#include "analytics/sdk/LocationTime.h"
#include "analytics/sdk/UploadBody.h"
#include "analytics/sdk/UploadClient.h"
#include "download/DownloaderChoice.h"
#include "platform/Thread.h"
#include "support/Collector.h"
#include "support/ForwardProxy.h"
#include "support/PackageServer.h"
#include "support/StatusLog.h"
#include "support/TestFiles.h"
#include "utils/Text.h"

#include <gmock/gmock.h>

#include <chrono>

namespace {

using testsupport::Collector;
using testsupport::ForwardProxy;
using testsupport::PackageServer;
using testsupport::StatusLog;
using testsupport::SystemProxySetting;

constexpr const char* kPackage = "NotavionSetup.exe";

struct RouteCase {
    const char* name;
    bool proxySet;       // the settings name the test's proxy
    const char* bypass;  // the settings' bypass list
    const char* host;    // the host the addresses name (both reach the loopback)
    bool throughProxy;
};

class SystemProxy : public testing::TestWithParam<RouteCase> {
protected:
    // The address with its host replaced by the case's.
    static std::string OnHost(std::string url) {
        const std::string loopback = "127.0.0.1";
        const size_t at = url.find(loopback);
        if (at != std::string::npos) url.replace(at, loopback.size(), GetParam().host);
        return url;
    }

    // The proxy's log lines that name this address's server.
    static std::vector<std::string> Through(const std::vector<std::string>& log, const std::string& url) {
        const size_t pathAt = url.find('/', url.find("://") + 3);
        const std::string server = url.substr(0, pathAt);
        std::vector<std::string> found;
        for (const std::string& line : log)
            if (line.find(" " + server + "/") != std::string::npos) found.push_back(line);
        return found;
    }

    void ExpectRoute(const std::vector<std::string>& passed, const std::string& what) const {
        if (GetParam().throughProxy)
            EXPECT_FALSE(passed.empty()) << what << " did not go through the proxy";
        else
            EXPECT_THAT(passed, testing::IsEmpty()) << what << " went through the proxy";
    }
};

TEST_P(SystemProxy, PackageDownloadsFollowTheSettings) {
    ForwardProxy proxy;
    ASSERT_TRUE(proxy.Started());
    const SystemProxySetting setting(GetParam().proxySet ? proxy.Address() : "", GetParam().bypass);
    PackageServer server;
    server.AddGeneratedFile(kPackage, 3 * 1048576);
    const std::string url = OnHost(server.PackageUrl(kPackage));
    for (const int type : {1, 3}) {
        testsupport::TempFolder folder;
        StatusLog log;
        const auto downloader =
            download::MakeDownloader(type, log.Callback(), Utils::Utf8ToWide(url), folder / L"setup.exe");
        downloader->Start();
        ASSERT_TRUE(log.WaitForFinal(std::chrono::seconds(60))) << "type " << type;
        EXPECT_EQ(log.Codes().back(), DownloadCode::kComplete) << "type " << type;
    }
    const std::vector<std::string> passed = Through(proxy.Log(), url);
    ExpectRoute(passed, "the package download");
    if (GetParam().throughProxy) {
        // The probes and the bodies of both downloaders.
        EXPECT_THAT(passed, testing::Contains(testing::StartsWith("HEAD ")));
        EXPECT_GE(std::count_if(passed.begin(), passed.end(),
                                [](const std::string& line) { return line.rfind("GET ", 0) == 0; }),
                  2);
    }
}

TEST_P(SystemProxy, UploadsAndLocationRequestsFollowTheSettings) {
    ForwardProxy proxy;
    ASSERT_TRUE(proxy.Started());
    const SystemProxySetting setting(GetParam().proxySet ? proxy.Address() : "", GetParam().bypass);
    Collector collector;
    ASSERT_TRUE(collector.Started());
    const std::string uploadUrl = OnHost(collector.Url());
    std::string body;
    ASSERT_TRUE(cv_analytics::BuildUploadBody(cv_analytics::BuildBatchText({R"({"event":"proxy"})"}), body));
    const cv_analytics::PostResponse posted = cv_analytics::UploadClient::Post(uploadUrl, body, {}, "");
    EXPECT_EQ(posted.status, 200) << posted.body;

    const std::string locationUrl = uploadUrl.substr(0, uploadUrl.rfind('/')) + cv_analytics::CvLocationTime::kPath;
    cv_analytics::CvLocationTime::Start(locationUrl);
    cv_analytics::CvLocation location;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!cv_analytics::CvLocationTime::ReadLocation(location) && std::chrono::steady_clock::now() < deadline)
        platform::SleepMilliseconds(20);
    cv_analytics::CvLocationTime::Stop();
    EXPECT_FALSE(location.ip.empty()) << "the location request got no answer";

    const std::vector<std::string> log = proxy.Log();
    ExpectRoute(Through(log, uploadUrl), "the upload");
    ExpectRoute(Through(log, locationUrl), "the location request");
    if (GetParam().throughProxy) {
        EXPECT_THAT(log, testing::Contains("POST " + uploadUrl));
        EXPECT_THAT(log, testing::Contains("POST " + locationUrl));
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, SystemProxy,
                         testing::Values(RouteCase{"named_proxy", true, "", "127.0.0.1", true},
                                         RouteCase{"bypassed_host", true, "localhost", "localhost", false},
                                         RouteCase{"no_proxy_set", false, "", "127.0.0.1", false}),
                         [](const testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

}  // namespace
