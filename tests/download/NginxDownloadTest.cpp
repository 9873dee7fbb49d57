// The three downloaders against Debian's nginx on the loopback: a package a
// little over 25 MiB, fetched through the product address's redirect, as
// the installer fetches it from the real download server.
#include "download/CCurlDownloader.h"
#include "download/CDownloader.h"
#include "download/CMTCurlDownloader.h"
#include "download/CWinDownloader.h"
#include "download/StatusCallback.h"
#include "support/StatusLog.h"

#include "platform/InputFile.h"
#include "support/NginxServer.h"
#include "support/TestFiles.h"
#include "utils/Text.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Odd, so that cutting it in two leaves a remainder for the last range.
constexpr size_t kPackageBytes = 25 * 1024 * 1024 + 3;
// The segmented downloader's cut, written out here rather than taken from
// its class, so that a changed rule shows: a part per 10 MiB, at most two.
constexpr uint64_t kBytesPerPart = 10 * 1024 * 1024;
constexpr uint64_t kMaxParts = 2;
constexpr auto kDownloadLimit = std::chrono::seconds(60);

using MakeDownloader = std::unique_ptr<CDownloader> (*)(StatusCallback, std::wstring, std::wstring);

template <class Downloader>
std::unique_ptr<CDownloader> Make(StatusCallback callback, std::wstring url, std::wstring savePath) {
    return std::make_unique<Downloader>(std::move(callback), std::move(url), std::move(savePath));
}

struct DownloaderCase {
    const char* name;
    MakeDownloader make;
    bool segmented;  // the access log must show the two ranges
};

const DownloaderCase kDownloaders[] = {
    {"CCurlDownloader", &Make<CCurlDownloader>, false},
    {"CWinDownloader", &Make<CWinDownloader>, false},
    {"CMTCurlDownloader", &Make<CMTCurlDownloader>, true},
};

// gtest names a case by its downloader in messages.
void PrintTo(const DownloaderCase& downloaderCase, std::ostream* out) { *out << downloaderCase.name; }

// The Range headers the segmented downloader sends for a package of size
// bytes, each with the body bytes it answers: n = size / 10 MiB parts (1 to
// 2) of size / n bytes each, the last one also taking the remainder.
std::vector<std::pair<std::string, uint64_t>> ExpectedRanges(uint64_t size) {
    const uint64_t parts = std::clamp<uint64_t>(size / kBytesPerPart, 1, kMaxParts);
    const uint64_t each = size / parts;
    std::vector<std::pair<std::string, uint64_t>> ranges;
    for (uint64_t i = 0; i < parts; ++i) {
        const uint64_t first = i * each;
        const uint64_t last = i + 1 == parts ? size - 1 : first + each - 1;
        ranges.emplace_back("bytes=" + std::to_string(first) + "-" + std::to_string(last), last - first + 1);
    }
    return ranges;
}

// The target's bytes, read in large blocks (a byte-wise read of 25 MiB is
// slow under the sanitizers); false when it cannot be read.
bool ReadTarget(const std::wstring& path, std::string& bytes) {
    platform::InputFile file;
    if (!file.Open(path)) return false;
    std::string block(1024 * 1024, '\0');
    size_t got = 0;
    do {
        if (!file.Read(block.data(), block.size(), got)) return false;
        // A target longer than the package is wrong anyway; no need to read on.
        if (bytes.size() + got > kPackageBytes + block.size()) return true;
        bytes.append(block.data(), got);
    } while (got != 0);
    return true;
}

std::string Describe(const std::vector<testsupport::Status>& statuses) {
    std::ostringstream text;
    for (const testsupport::Status& status : statuses)
        text << status.code << " " << status.value << " " << Utils::WideToUtf8(status.text) << "\n";
    return text.str();
}

std::string Describe(const std::vector<testsupport::NginxRequest>& requests) {
    std::ostringstream text;
    for (const testsupport::NginxRequest& request : requests)
        text << request.method << " " << request.uri << " [" << request.range << "] " << request.status << " "
             << request.bytes << "\n";
    return text.str();
}

class NginxDownload : public testing::TestWithParam<DownloaderCase> {
protected:
    // One package for every downloader: writing 25 MiB once is enough.
    static void SetUpTestSuite() {
        s_Root = new testsupport::TempFolder;
        s_Package = new std::string(kPackageBytes, '\0');
        uint32_t state = 20240601;
        for (char& byte : *s_Package) {
            state = state * 1103515245u + 12345u;
            byte = static_cast<char>(state >> 24);
        }
        s_PackagePath = new std::string(testsupport::NginxServer::StorePackage(s_Root->Path(), "setup.7z", *s_Package));
    }
    static void TearDownTestSuite() {
        delete s_PackagePath;
        delete s_Package;
        delete s_Root;
    }

    static testsupport::TempFolder* s_Root;
    static std::string* s_Package;
    static std::string* s_PackagePath;
    testsupport::TempFolder m_Target;
};

testsupport::TempFolder* NginxDownload::s_Root = nullptr;
std::string* NginxDownload::s_Package = nullptr;
std::string* NginxDownload::s_PackagePath = nullptr;

TEST_P(NginxDownload, PackageThroughTheRedirectArrivesWhole) {
    const DownloaderCase& downloaderCase = GetParam();
    ASSERT_FALSE(s_PackagePath->empty());
    testsupport::NginxServer server(s_Root->Path(), *s_PackagePath);
    ASSERT_TRUE(server.Started());

    const std::wstring target = m_Target / L"setup.7z";
    testsupport::StatusLog log;
    {
        const std::unique_ptr<CDownloader> downloader =
            downloaderCase.make(log.Callback(), Utils::Utf8ToWide(server.ProductUrl()), target);
        // As the installer does; a 1005 then shows below as a failure.
        log.AnswerRetryWith([&downloader] { downloader->Start(); });
        downloader->Start();
        EXPECT_TRUE(log.WaitForFinal(kDownloadLimit)) << "no final report within the limit:\n"
                                                      << Describe(log.Milestones());
    }

    const std::vector<int32_t> codes = log.Codes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), DownloadCode::kBegins);
    EXPECT_EQ(codes.back(), DownloadCode::kComplete) << Describe(log.Milestones());
    EXPECT_THAT(codes, testing::Not(testing::Contains(DownloadCode::kFailed)));
    EXPECT_THAT(codes, testing::Not(testing::Contains(DownloadCode::kRetryAsked)));

    const std::vector<double> progress = log.Progress();
    EXPECT_THAT(progress, testing::Each(testing::AllOf(testing::Gt(0.0), testing::Le(1.0))));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << "progress went back";

    std::string received;
    ASSERT_TRUE(ReadTarget(target, received));
    EXPECT_EQ(received.size(), s_Package->size());
    EXPECT_TRUE(received == *s_Package) << "the target's bytes differ from the package";

    if (downloaderCase.segmented) {
        const auto packageGet = [](const testsupport::NginxRequest& request) {
            return request.method == "GET" && request.uri == *s_PackagePath;
        };
        const auto expected = ExpectedRanges(kPackageBytes);
        const std::vector<testsupport::NginxRequest> requests = server.WaitForRequests(packageGet, expected.size());
        std::vector<std::pair<std::string, uint64_t>> ranges;
        for (const testsupport::NginxRequest& request : requests) {
            if (!packageGet(request)) continue;
            ranges.emplace_back(request.range, request.bytes);
            EXPECT_EQ(request.status, 206) << request.range;
        }
        EXPECT_THAT(ranges, testing::UnorderedElementsAreArray(expected)) << Describe(requests);
    }
}

INSTANTIATE_TEST_SUITE_P(Downloaders, NginxDownload, testing::ValuesIn(kDownloaders),
                         [](const testing::TestParamInfo<DownloaderCase>& info) { return std::string(info.param.name); });

}  // namespace
