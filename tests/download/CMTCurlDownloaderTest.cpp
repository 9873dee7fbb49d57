// The segmented downloader against the package server: how a package is cut
// into ranges, what a part resumes from, the digest test and its one retry,
// and the faults a part meets on the way (cut, stalled and rangeless bodies).
#include "download/CMTCurlDownloader.h"

#include "support/StatusLog.h"
#include "config/InstallerConfig.h"
#include "platform/AppendFile.h"
#include "platform/FileSystem.h"
#include "support/ChildRole.h"
#include "support/ChildTrace.h"
#include "support/PackageServer.h"
#include "support/TestFiles.h"
#include "utils/Log.h"
#include "utils/Md5.h"
#include "utils/Path.h"
#include "utils/Text.h"

#include <gmock/gmock.h>

#include <chrono>
#include <memory>
#include <regex>
#include <thread>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testsupport::PackageRequest;
using testsupport::PackageServer;
using testsupport::Status;
using testsupport::StatusLog;

constexpr const char* kName = "NotavionSetup.exe";

class MTCurlDownloader : public testing::Test {
protected:
    std::wstring Target() const { return m_Folder / L"Notavion Setup.exe"; }

    // Downloads the product address of server, answering 1005 with Start
    // as the orchestrator does, and waits for the final code.
    void Download(PackageServer& server, std::chrono::seconds limit = std::chrono::seconds(60)) {
        Download(server, m_Log, limit);
    }
    // The same into log (a table's case each); the downloader replaces the
    // one before.
    void Download(PackageServer& server, StatusLog& log, std::chrono::seconds limit = std::chrono::seconds(60)) {
        m_Downloader =
            std::make_unique<CMTCurlDownloader>(log.Callback(), Utils::Utf8ToWide(server.ProductUrl()), Target());
        log.AnswerRetryWith([this] { m_Downloader->Start(); });
        m_Downloader->Start();
        ASSERT_TRUE(log.WaitForFinal(limit)) << "no final code";
    }

    std::string TargetBytes() const {
        std::string bytes;
        platform::ReadWholeFile(Target(), bytes);
        return bytes;
    }

    static std::vector<std::string> GetRanges(PackageServer& server) {
        std::vector<std::string> ranges;
        for (const PackageRequest& request : server.RequestLog())
            if (request.method == "GET") ranges.push_back(request.range);
        return ranges;
    }

    static size_t HeadCount(PackageServer& server) {
        size_t heads = 0;
        for (const PackageRequest& request : server.RequestLog()) heads += request.method == "HEAD";
        return heads;
    }

    void ExpectNoPartFiles() const {
        for (int index = 0; index < CMTCurlDownloader::kMaxParts; ++index)
            EXPECT_FALSE(platform::PathExists(CMTCurlDownloader::PartPath(Target(), index))) << index;
    }

    testsupport::TempFolder m_Folder;
    StatusLog m_Log;  // outlives the downloader
    std::unique_ptr<CMTCurlDownloader> m_Downloader;
};

// A report as a test expects it.
struct Expected {
    int32_t code;
    double value;
    const wchar_t* text;
};

MATCHER_P3(Reported, code, value, text, "") {
    return arg.code == code && arg.value == value && arg.text == std::wstring(text);
}

void ExpectReports(const StatusLog& log, const std::vector<Expected>& expected) {
    const std::vector<Status> reports = log.Milestones();
    ASSERT_EQ(reports.size(), expected.size());
    for (size_t i = 0; i < reports.size(); ++i)
        EXPECT_THAT(reports[i], Reported(expected[i].code, expected[i].value, expected[i].text)) << i;
}

// The range cut: below 20 MiB one range, from there two, the remainder in
// the last; every range arrives and the digest matches without a message.
TEST_F(MTCurlDownloader, CutsThePackageIntoItsRangesAndJoinsThem) {
    const struct {
        size_t size;
        std::vector<std::string> ranges;
    } cases[] = {
        {15 * 1048576, {"bytes=0-15728639"}},
        {30 * 1048576, {"bytes=0-15728639", "bytes=15728640-31457279"}},
        {31457281, {"bytes=0-15728639", "bytes=15728640-31457280"}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.size);
        PackageServer server;
        ASSERT_TRUE(server.Started());
        server.AddGeneratedFile(kName, item.size, static_cast<uint32_t>(item.size));
        StatusLog log;
        CMTCurlDownloader downloader(log.Callback(), Utils::Utf8ToWide(server.ProductUrl()), Target());
        downloader.Start();
        ASSERT_TRUE(log.WaitForFinal(std::chrono::seconds(60)));
        EXPECT_THAT(log.Milestones(), ElementsAre(Reported(1001, 1.0, L""), Reported(1003, 0.0, L"LibCurl")));
        EXPECT_THAT(GetRanges(server), testing::UnorderedElementsAreArray(item.ranges));
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(Target(), bytes));
        EXPECT_TRUE(bytes == server.FileBytes(kName)) << bytes.size() << " bytes";
        EXPECT_EQ(downloader.FileLength(), static_cast<int32_t>(item.size));
        EXPECT_EQ(downloader.RealUrl(), server.PackageUrl(kName));
        ExpectNoPartFiles();
    }
}

// Progress grows by whole points, at most once a second, and never passes
// the end (the body is slowed down so that it takes a few seconds).
TEST_F(MTCurlDownloader, ProgressGrowsByWholePoints) {
    PackageServer server(L"--fault package=rate:1000000");
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile(kName, 3 * 1048576);
    Download(server);
    EXPECT_THAT(m_Log.Milestones(), ElementsAre(Reported(1001, 1.0, L""), Reported(1003, 0.0, L"LibCurl")));
    const std::vector<double> progress = m_Log.Progress();
    ASSERT_GE(progress.size(), 2u);
    for (size_t i = 0; i < progress.size(); ++i) {
        EXPECT_LE(progress[i], 1.0);
        if (i > 0) {
            EXPECT_GE(progress[i] - progress[i - 1], 0.01 - 1e-9);
        }
    }
}

// The digest is the name of the package's folder after redirects. A
// mismatch deletes the file and is retried once (the second attempt probes
// no more); a folder that is no digest lets the file through with a note.
TEST_F(MTCurlDownloader, ChecksTheDigestOfTheFolderAndRetriesAMismatchOnce) {
    const std::vector<Expected> mismatch = {
        {1001, 1.0, L""}, {1006, 0.0, L"mtcurl文件md5校验失败"}, {1005, 0.0, L"LibCurl"},
        {1001, 1.0, L""}, {1006, 0.0, L"mtcurl文件md5校验失败"}, {1004, 0.0, L"LibCurl"}};
    const struct {
        const wchar_t* options;
        std::vector<Expected> reports;
        bool kept;
    } cases[] = {
        {L"", {{1001, 1.0, L""}, {1003, 0.0, L"LibCurl"}}, true},
        {L"--fault product=upper-digest", mismatch, false},
        {L"--fault product=wrong-digest", mismatch, false},
        {L"--fault product=no-digest",
         {{1001, 1.0, L""}, {1006, 0.0, L"mtcurl获取url-md5失败"}, {1003, 0.0, L"LibCurl"}},
         true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(Utils::WideToUtf8(item.options));
        PackageServer server(item.options);
        ASSERT_TRUE(server.Started());
        server.AddGeneratedFile(kName, 300000);
        StatusLog log;
        Download(server, log);
        ExpectReports(log, item.reports);
        EXPECT_EQ(platform::PathExists(Target()), item.kept);
        if (item.kept) {
            EXPECT_TRUE(TargetBytes() == server.FileBytes(kName));
        }
        ExpectNoPartFiles();
        // The product address and its redirect, probed once in all.
        EXPECT_EQ(HeadCount(server), 2u);
        m_Downloader.reset();  // before its log
    }
}

// Failures before any byte: the probe (a closed port, a status, too small a
// package) is final at once; part files that cannot be made fail each
// attempt with -2, retried once.
TEST_F(MTCurlDownloader, ReportsProbeAndPartFileFailures) {
    std::string closedUrl;
    {
        PackageServer gone;
        ASSERT_TRUE(gone.Started());
        closedUrl = gone.ProductUrl();
    }
    PackageServer small;
    small.AddGeneratedFile(kName, CMTCurlDownloader::kMinFileLength - 1);
    PackageServer refusing(L"--fault HEAD=status:404");
    refusing.AddGeneratedFile(kName, 1000);
    // Offsets are 32-bit: a package announced past INT32_MAX is refused (this
    // size cut to 32 bits would look like the 1000 bytes the server has).
    PackageServer huge(L"--fault HEAD,package=announce:4294968296");
    huge.AddGeneratedFile(kName, 1000);
    PackageServer fine;
    fine.AddGeneratedFile(kName, 1000);
    const std::wstring noFolder = Utils::JoinPath(m_Folder / L"missing folder", L"setup.exe");

    const struct {
        std::string url;
        std::wstring target;
        std::vector<Expected> reports;
    } cases[] = {
        {closedUrl, Target(), {{1001, 1.0, L""}, {1004, 0.0, L"LibCurl"}}},
        {small.ProductUrl(), Target(), {{1001, 1.0, L""}, {1004, 0.0, L"LibCurl"}}},
        {refusing.ProductUrl(), Target(), {{1001, 1.0, L""}, {1004, 0.0, L"LibCurl"}}},
        {huge.ProductUrl(), Target(), {{1001, 1.0, L""}, {1004, 0.0, L"LibCurl"}}},
        {fine.ProductUrl(), noFolder,
         {{1001, 1.0, L""}, {1005, -2.0, L"LibCurl"}, {1001, 1.0, L""}, {1004, -2.0, L"LibCurl"}}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.url);
        StatusLog log;
        std::unique_ptr<CMTCurlDownloader> downloader =
            std::make_unique<CMTCurlDownloader>(log.Callback(), Utils::Utf8ToWide(item.url), item.target);
        log.AnswerRetryWith([&downloader] { downloader->Start(); });
        downloader->Start();
        ASSERT_TRUE(log.WaitForFinal(std::chrono::seconds(30)));
        ExpectReports(log, item.reports);
        EXPECT_FALSE(platform::PathExists(item.target));
        downloader.reset();
    }
    EXPECT_TRUE(GetRanges(fine).empty());
    EXPECT_TRUE(GetRanges(huge).empty());
    // A refusing answer is final: the probe was not tried again.
    EXPECT_EQ(HeadCount(refusing), 1u);
}

// Without libcurl (start-up could not initialise it) the segmented
// downloader fails at once, asking nothing of the server.
TEST_F(MTCurlDownloader, WithoutLibcurlItFailsAtOnce) {
    PackageServer server;
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile(kName, 1000);
    InstallerConfig& config = InstallerConfig::Instance();
    const bool saved = config.m_CurlReady;
    config.m_CurlReady = false;
    Download(server);
    config.m_CurlReady = saved;
    ExpectReports(m_Log, {{1001, 1.0, L""}, {1004, 0.0, L"LibCurl"}});
    EXPECT_TRUE(server.RequestLog().empty());
}

// A probe whose connection is cut on the way is tried again within the
// budget, as the single stream tries again.
TEST_F(MTCurlDownloader, AProbeCutOnTheWayIsTriedAgain) {
    PackageServer server(L"--fault HEAD=drop:1");
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile(kName, 1000);
    Download(server);
    ExpectReports(m_Log, {{1001, 1.0, L""}, {1003, 0.0, L"LibCurl"}});
    EXPECT_TRUE(TargetBytes() == server.FileBytes(kName));
    const std::vector<PackageRequest> requests = server.RequestLog();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().status, 0);  // the dropped one
}

// What the size probe makes of an answer that is not a usable size: a
// connection cut inside the headers (a status line and no length) and a
// busy server's 502, 503 or 504 (its Retry-After honoured) are tried again
// within the probe's budget and the package arrives; a refusal (even one
// naming a Retry-After) and a whole answer without a length are final at
// once, and a server that stays busy spends the budget (six probes).
TEST_F(MTCurlDownloader, TransientProbeAnswersAreTriedAgainAndFinalOnesAreNot) {
    const std::vector<Expected> complete = {{1001, 1.0, L""}, {1003, 0.0, L"LibCurl"}};
    const std::vector<Expected> failed = {{1001, 1.0, L""}, {1004, 0.0, L"LibCurl"}};
    const struct {
        const wchar_t* options;
        std::vector<Expected> reports;
        std::vector<long> headStatuses;  // in the order the server saw them; 0: no answer sent whole
    } cases[] = {
        {L"--fault cut-headers:1", complete, {0, 302, 200}},
        {L"--fault status:503:2 --fault retry-after:1", complete, {503, 503, 302, 200}},
        {L"--fault status:502:1", complete, {502, 302, 200}},
        {L"--fault status:504:1 --fault retry-after:1", complete, {504, 302, 200}},
        {L"--fault HEAD=status:404", failed, {404}},
        {L"--fault HEAD=status:404 --fault retry-after:1", failed, {404}},
        {L"--fault HEAD=no-length", failed, {302, 200}},
        {L"--fault HEAD=status:503", failed, std::vector<long>(6, 503)},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(Utils::WideToUtf8(item.options));
        PackageServer server(item.options);
        ASSERT_TRUE(server.Started());
        server.AddGeneratedFile(kName, 1000);
        StatusLog log;
        Download(server, log);
        ExpectReports(log, item.reports);
        std::vector<long> heads;
        for (const PackageRequest& request : server.RequestLog())
            if (request.method == "HEAD") heads.push_back(request.status);
        EXPECT_THAT(heads, ElementsAreArray(item.headStatuses));
        const bool completes = item.reports.back().code == 1003;
        EXPECT_EQ(platform::PathExists(Target()), completes);
        if (completes) {
            EXPECT_TRUE(TargetBytes() == server.FileBytes(kName));
        } else {
            EXPECT_TRUE(GetRanges(server).empty());
        }
        ExpectNoPartFiles();
        m_Downloader.reset();  // before its log
    }
}

// Part 0 fails all its tries (six refusals, then a body cut after 5,000,000
// bytes) while part 1 completes and progress is shown; the retry then
// leaves the finished part alone and resumes part 0 after what it holds.
TEST_F(MTCurlDownloader, RetryResumesTheUnfinishedPartAndLeavesTheCompleteOne) {
    PackageServer server(L"--fault GET,upto:15728639=status:503:6 --fault GET,upto:15728639=cut:5000000:1");
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile(kName, 30 * 1048576);
    Download(server);
    EXPECT_THAT(m_Log.Codes(), ElementsAre(1001, 1005, 1001, 1003));
    EXPECT_EQ(m_Log.Milestones()[1].value, 18.0);  // the first failed part's last code
    EXPECT_FALSE(m_Log.Progress().empty());
    std::vector<std::string> expected(6, "bytes=0-15728639");
    expected.push_back("bytes=0-15728639");
    expected.push_back("bytes=15728640-31457279");
    expected.push_back("bytes=5000000-15728639");
    EXPECT_THAT(GetRanges(server), testing::UnorderedElementsAreArray(expected));
    EXPECT_EQ(GetRanges(server).back(), "bytes=5000000-15728639");
    EXPECT_TRUE(TargetBytes() == server.FileBytes(kName));
    ExpectNoPartFiles();
}

// Part 1 fails for good after part 0 has ended, while the join has already
// taken part 1's first bytes into part 0's file: the retry finds part 0's
// file as its range left it, asks only for the rest of part 1, and joins
// the right bytes.
TEST_F(MTCurlDownloader, ARetryAfterTheSecondPartFailedKeepsTheFirstAsItWas) {
    // Each of part 1's first 13 bodies is cut after 100000 bytes: its
    // budget is spent, 1.3 MB of it received.
    PackageServer server(L"--fault GET,upto:31457279=cut:100000:13");
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile(kName, 30 * 1048576);
    Download(server);
    EXPECT_THAT(m_Log.Codes(), ElementsAre(1001, 1005, 1001, 1003));
    std::vector<std::string> expected{"bytes=0-15728639"};
    for (int cut = 0; cut <= 13; ++cut)
        expected.push_back("bytes=" + std::to_string(15728640 + cut * 100000) + "-31457279");
    EXPECT_THAT(GetRanges(server), testing::UnorderedElementsAreArray(expected));
    EXPECT_TRUE(TargetBytes() == server.FileBytes(kName));
    ExpectNoPartFiles();
}

// Faults a part survives within one attempt: a body cut one byte short
// (the retry asks for exactly the last byte), an answer cut inside its
// headers (libcurl sees no error and no byte: the range is asked again), a
// busy server's 503 with its Retry-After, a server that ignores ranges (each part keeps only its own bytes) and a
// stalled body (cut by the low-speed limit, then resumed).
TEST_F(MTCurlDownloader, PartsSurviveCutRangelessAndStalledBodies) {
    const struct {
        const wchar_t* options;
        size_t size;
        std::vector<std::string> ranges;  // in the order the server saw them
    } cases[] = {
        {L"--fault GET=cut:299:1", 300, {"bytes=0-299", "bytes=299-299"}},
        {L"--fault GET=cut-headers:1", 300, {"bytes=0-299", "bytes=0-299"}},
        {L"--fault GET=status:503:1 --fault retry-after:1", 300, {"bytes=0-299", "bytes=0-299"}},
        {L"--fault ignore-range", 21 * 1048576, {"bytes=0-11010047", "bytes=11010048-22020095"}},
        {L"--fault GET,upto:299999=stall:100000:1 --stall-seconds 30", 300000, {"bytes=0-299999", "bytes=100000-299999"}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(Utils::WideToUtf8(item.options));
        PackageServer server(item.options);
        ASSERT_TRUE(server.Started());
        server.AddGeneratedFile(kName, item.size);
        StatusLog log;
        CMTCurlDownloader downloader(log.Callback(), Utils::Utf8ToWide(server.ProductUrl()), Target());
        downloader.Start();
        ASSERT_TRUE(log.WaitForFinal(std::chrono::seconds(60)));
        EXPECT_THAT(log.Codes(), ElementsAre(1001, 1003));
        EXPECT_THAT(GetRanges(server), ElementsAreArray(item.ranges));
        EXPECT_TRUE(TargetBytes() == server.FileBytes(kName)) << TargetBytes().size() << " bytes";
    }
}

// Both parts call the progress function many times a second; at most one
// report per clock second reaches the receiver.
TEST_F(MTCurlDownloader, TwoPartsGiveAtMostOneProgressReportPerSecond) {
    PackageServer server(L"--fault GET=rate:4000000");
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile(kName, 21 * 1048576);
    Download(server);
    EXPECT_THAT(m_Log.Codes(), ElementsAre(1001, 1003));
    std::vector<int64_t> seconds;
    for (const Status& status : m_Log.Statuses())
        if (status.code == 1002) seconds.push_back(status.wallSecond);
    ASSERT_GE(seconds.size(), 2u);
    for (size_t i = 1; i < seconds.size(); ++i) EXPECT_GT(seconds[i], seconds[i - 1]) << i;
}

// Going away mid-download ends the stalled parts at once, waits for every
// thread, reports nothing more and leaves no part file.
TEST_F(MTCurlDownloader, DestructionAbortsAStalledDownloadPromptly) {
    PackageServer server(L"--fault GET=stall:2000000 --stall-seconds 60");
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile(kName, 25 * 1048576);
    StatusLog log;
    auto downloader =
        std::make_unique<CMTCurlDownloader>(log.Callback(), Utils::Utf8ToWide(server.ProductUrl()), Target());
    downloader->Start();
    // Each part stalls after 2,000,000 bytes, 7 whole points of the file;
    // 14 points shown means both requests are answered and stalled.
    ASSERT_TRUE(log.WaitForProgress(0.14, std::chrono::seconds(20)));
    const auto started = std::chrono::steady_clock::now();
    downloader.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    const size_t reported = log.Statuses().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(log.Statuses().size(), reported);
    EXPECT_THAT(log.Codes(), ElementsAre(1001));
    ExpectNoPartFiles();
    EXPECT_FALSE(platform::PathExists(Target()));
    EXPECT_EQ(GetRanges(server).size(), 2u);
}

// Two packages of two parts each: one whose digest folder is wrong (the
// retry is granted once, then the download fails), then a good one.
CHILD_ROLE("mt-downloader-verdicts") {
    testsupport::TempFolder folder;
    for (const wchar_t* options : {L"--fault product=wrong-digest", L""}) {
        PackageServer server(options);
        server.AddGeneratedFile(kName, 21 * 1048576);
        StatusLog log;
        CMTCurlDownloader downloader(log.Callback(), Utils::Utf8ToWide(server.ProductUrl()), folder / L"setup.exe");
        log.AnswerRetryWith([&] { downloader.Start(); });
        downloader.Start();
        if (!log.WaitForFinal(std::chrono::seconds(60))) return 2;
        UTILS_LOG(L"outcome %d\r\n", log.Codes().back());
    }
    return 0;
}

// The join and the verdicts are traced as the completion thread's lines.
TEST(MTCurlDownloaderTrace, JoinAndVerdictsAreTheCompletionThreadsLines) {
    const std::string trace = testsupport::CaptureChildTrace("mt-downloader-verdicts");
    const std::regex line(R"(\(([^()]*)\)<\d+>: (partPath::[^\r\n]*setup\.exe_1|finish recv[^\r\n]*|outcome \d+))");
    std::vector<std::string> lines;
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), line); it != std::sregex_iterator(); ++it) {
        const std::string text = (*it)[2];
        lines.push_back(text.rfind("outcome", 0) == 0 ? text : (*it)[1].str() + " " + text.substr(0, 8));
    }
    const std::string join = "CMTCurlDownloader::waitForFinishThreadFun partPath";
    const std::string verdict = "CMTCurlDownloader::waitForFinishThreadFun finish r";
    EXPECT_THAT(lines, ElementsAre(join, verdict, join, verdict, "outcome 1004", join, verdict, "outcome 1003"))
        << trace;
    EXPECT_NE(trace.find("finish recv, md5 chaek failed retry once.\r\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("finish recv, md5 chaek failed and retry failed.\r\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("finish recv\r\n"), std::string::npos) << trace;
}

}  // namespace
