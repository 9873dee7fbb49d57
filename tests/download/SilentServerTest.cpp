// Every downloader gives up on a server that accepts the connection and
// never answers. With the silence limits shortened to a second, each ends in
// 1004 after its tries, every try ended by the limit rather than by the
// server (which would hold each connection for minutes).
#include "download/CCurlDownloader.h"
#include "download/CMTCurlDownloader.h"
#include "download/CWinDownloader.h"
#include "download/TransferLimits.h"

#include "support/PackageServer.h"
#include "support/StatusLog.h"
#include "support/TestFiles.h"
#include "utils/Text.h"

#include <gmock/gmock.h>

#include <chrono>
#include <memory>

namespace {

using testsupport::PackageRequest;
using testsupport::PackageServer;
using testsupport::StatusLog;

struct SilentCase {
    const char* label;
    int type;  // the configuration's download type
    // Requests the server sees ended by the client before the downloader
    // gives up; 0 where the service need not close an aborted connection
    // at once (urlmon keeps it until the binding is released).
    size_t tries;
};

std::unique_ptr<CDownloader> MakeDownloader(int type, StatusCallback callback, const std::wstring& url,
                                            const std::wstring& target) {
    switch (type) {
        case 2:
            return std::make_unique<CWinDownloader>(std::move(callback), url, target);
        case 3:
            return std::make_unique<CMTCurlDownloader>(std::move(callback), url, target);
        default:
            return std::make_unique<CCurlDownloader>(std::move(callback), url, target);
    }
}

class SilentServer : public testing::TestWithParam<SilentCase> {
protected:
    void SetUp() override {
        m_Saved = download::SetLimits(
            {.connectSeconds = 60, .probeSilenceSeconds = 1, .bodySilenceSeconds = 2, .systemSilenceSeconds = 1});
    }
    void TearDown() override { download::SetLimits(m_Saved); }

    download::TransferLimits m_Saved;
};

TEST_P(SilentServer, TheDownloaderGivesUpWith1004) {
    const SilentCase& item = GetParam();
    PackageServer server(L"--fault silent --stall-seconds 300");
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile("NotavionSetup.exe", 2 * 1048576);
    testsupport::TempFolder folder;
    StatusLog log;
    {
        const auto downloader =
            MakeDownloader(item.type, log.Callback(), Utils::Utf8ToWide(server.ProductUrl()), folder / L"setup.exe");
        downloader->Start();
        // Far below the server's own 300 s: only the limits can end the tries.
        ASSERT_TRUE(log.WaitForFinal(std::chrono::seconds(150)));
    }
    EXPECT_EQ(log.Codes().front(), DownloadCode::kBegins);
    EXPECT_EQ(log.Codes().back(), DownloadCode::kFailed);
    const std::vector<PackageRequest> requests = server.RequestLog();
    if (item.tries > 0) {
        EXPECT_EQ(requests.size(), item.tries);
    }
    for (const PackageRequest& request : requests) EXPECT_EQ(request.status, 0) << request.method << " " << request.path;
}

// The single stream tries 6 times (a timeout costs 2 of its 12), each try
// with its three header probes; the segmented one retries its probe 6
// times; the system download tries 3 times (3 pauses of 1 s and 3 silent
// seconds: far below the 150 s waited for).
INSTANTIATE_TEST_SUITE_P(Types, SilentServer,
                         testing::Values(SilentCase{"SingleStream", 1, 18}, SilentCase{"System", 2, 0},
                                         SilentCase{"Segmented", 3, 6}),
                         [](const testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.label); });

}  // namespace
