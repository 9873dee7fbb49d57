// An auto-config script that the user's settings name chooses the proxy,
// resolved by WinHTTP (Windows only: POSIX keeps no such setting).
#include "download/DownloaderChoice.h"
#include "support/ForwardProxy.h"
#include "support/PackageServer.h"
#include "support/StatusLog.h"
#include "support/TestFiles.h"
#include "utils/Text.h"

#include <gmock/gmock.h>

#include <chrono>

namespace {

using testsupport::ForwardProxy;
using testsupport::PackageServer;
using testsupport::StatusLog;
using testsupport::SystemProxySetting;

TEST(SystemProxyScript, AnAutoConfigScriptChoosesTheProxy) {
    ForwardProxy proxy;
    ASSERT_TRUE(proxy.Started());
    PackageServer server;
    server.AddGeneratedFile("NotavionSetup.exe", 2 * 1048576);
    server.AddFile("proxy.pac",
                   "function FindProxyForURL(url, host) { return \"PROXY " + proxy.Address() + "\"; }\n");
    const SystemProxySetting setting("", "", server.PackageUrl("proxy.pac"));
    testsupport::TempFolder folder;
    StatusLog log;
    const std::string url = server.PackageUrl("NotavionSetup.exe");
    const auto downloader = download::MakeDownloader(1, log.Callback(), Utils::Utf8ToWide(url), folder / L"setup.exe");
    downloader->Start();
    ASSERT_TRUE(log.WaitForFinal(std::chrono::seconds(60)));
    EXPECT_EQ(log.Codes().back(), DownloadCode::kComplete);
    EXPECT_THAT(proxy.Log(), testing::Contains("GET " + url));
}

}  // namespace
