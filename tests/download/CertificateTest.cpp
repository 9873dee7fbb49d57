// Every package download checks the server's certificate: whoever answers
// an https address must prove it is that address. Against the package
// server serving TLS, each of the three downloaders takes the package from
// a server whose certificate chains to a trusted authority (the tests'
// own, trusted for the test), and refuses one under an authority nobody
// trusts, ending on the download's failure path without a byte written.
#include "download/DownloaderChoice.h"

#include "platform/FileSystem.h"
#include "support/PackageServer.h"
#include "support/StatusLog.h"
#include "support/TestCertificates.h"
#include "support/TestFiles.h"
#include "utils/Text.h"

#include <gmock/gmock.h>

#include <chrono>
#include <string>

namespace {

using testsupport::StatusLog;

constexpr auto kLimit = std::chrono::seconds(120);
constexpr const char* kPackage = "NotavionSetup.exe";
constexpr size_t kPackageBytes = 2 * 1024 * 1024;

TEST(PackageDownloadCertificates, OnlyAServerWithATrustedCertificateIsTaken) {
    const testsupport::TrustedTestAuthority authority;
    ASSERT_TRUE(authority.Trusted());
    const struct {
        const char* certificate;
        bool trusted;
    } servers[] = {{"tls-server", true}, {"tls-stranger", false}};
    for (const auto& server : servers) {
        for (const int32_t type : {1, 2, 3}) {
            SCOPED_TRACE(std::string(server.certificate) + " type " + std::to_string(type));
            // The system download goes through urlmon, which checks the
            // chain under Wine as well; Wine's Schannel does not.
            if (!server.trusted && type != 2 && !testsupport::kLibcurlRefusesUnknownAuthorities) continue;
            testsupport::PackageServer site(testsupport::TlsServerOptions(server.certificate));
            ASSERT_TRUE(site.Started());
            site.AddGeneratedFile(kPackage, kPackageBytes);
            ASSERT_EQ(site.ProductUrl().rfind("https://", 0), 0u);
            testsupport::TempFolder folder;
            const std::wstring target = folder / L"__Package_Notavion.exe";
            StatusLog log;
            auto downloader = download::MakeDownloader(type, log.Callback(), Utils::Utf8ToWide(site.ProductUrl()), target);
            log.AnswerRetryWith([&downloader] { downloader->Start(); });
            downloader->Start();
            ASSERT_TRUE(log.WaitForAnyCode({1003, 1004}, kLimit));
            downloader.reset();
            const std::vector<int32_t> codes = log.AllCodes();
            EXPECT_EQ(codes.back(), server.trusted ? 1003 : 1004) << testing::PrintToString(codes);
            std::string bytes;
            if (server.trusted) {
                EXPECT_TRUE(platform::ReadWholeFile(target, bytes));
                EXPECT_TRUE(bytes == site.FileBytes(kPackage));
            } else {
                EXPECT_FALSE(platform::PathExists(target));
                for (const testsupport::PackageRequest& request : site.RequestLog())
                    EXPECT_EQ(request.bytes, 0u) << request.method << " " << request.path;
            }
        }
    }
}

}  // namespace
