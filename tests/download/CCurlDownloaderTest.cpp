// The single-stream downloader against the package server: the digest test
// and its one retry, the retry budget for failing and cut-off transfers, a
// server that goes away mid-download, and restarts from the receiver.
#include "download/CCurlDownloader.h"

#include "support/StatusLog.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/InputFile.h"
#include "platform/Thread.h"
#include "support/ChildRole.h"
#include "support/ChildTrace.h"
#include "support/PackageServer.h"
#include "support/TestFiles.h"
#include "utils/Log.h"
#include "utils/Path.h"
#include "utils/Text.h"

#include <gmock/gmock.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testsupport::PackageRequest;
using testsupport::PackageServer;
using testsupport::Status;
using testsupport::StatusLog;

constexpr const char* kName = "NotavionSetup.exe";
constexpr size_t kPackageSize = 1100000;  // just above the single-stream minimum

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

std::vector<std::string> GetRanges(PackageServer& server) {
    std::vector<std::string> ranges;
    for (const PackageRequest& request : server.RequestLog())
        if (request.method == "GET") ranges.push_back(request.range);
    return ranges;
}

class CurlDownloader : public testing::Test {
protected:
    std::wstring Target() const { return m_Folder / L"Notavion Setup.exe"; }

    std::string TargetBytes() const {
        std::string bytes;
        platform::ReadWholeFile(Target(), bytes);
        return bytes;
    }

    testsupport::TempFolder m_Folder;
};

// The digest is the name of the package's folder after redirects: a match
// completes, a mismatch asks for one retry (which downloads the whole file
// again) and is final the second time, and an address without such a
// folder completes with a note.
TEST_F(CurlDownloader, ChecksTheDigestOfTheFolderAndRetriesAMismatchOnce) {
    const std::vector<Expected> mismatch = {
        {1001, 1.0, L""}, {1006, 0.0, L"curl文件md5校验失败"}, {1005, 0.0, L"LibCurl"},
        {1001, 1.0, L""}, {1006, 0.0, L"curl文件md5校验失败"}, {1004, 0.0, L"LibCurl"}};
    const struct {
        const wchar_t* options;
        std::vector<Expected> reports;
        std::vector<std::string> ranges;
    } cases[] = {
        {L"", {{1001, 1.0, L""}, {1003, 0.0, L"LibCurl"}}, {""}},
        {L"--fault product=upper-digest", mismatch, {"", ""}},
        {L"--fault product=wrong-digest", mismatch, {"", ""}},
        {L"--fault product=no-digest", {{1001, 1.0, L""}, {1006, 0.0, L"curl获取url-md5失败"}, {1003, 0.0, L"LibCurl"}},
         {""}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(Utils::WideToUtf8(item.options));
        PackageServer server(item.options);
        ASSERT_TRUE(server.Started());
        server.AddGeneratedFile(kName, kPackageSize);
        StatusLog log;
        auto downloader = std::make_unique<CCurlDownloader>(log.Callback(), Utils::Utf8ToWide(server.ProductUrl()),
                                                            Target());
        log.AnswerRetryWith([&downloader] { downloader->Start(); });
        downloader->Start();
        ASSERT_TRUE(log.WaitForFinal(std::chrono::seconds(60)));
        ExpectReports(log, item.reports);
        // A file the verdict refused is gone: nothing may run it. One it
        // took is the package.
        const bool taken = item.reports.back().code == 1003;
        EXPECT_EQ(platform::PathExists(Target()), taken);
        if (taken) {
            EXPECT_TRUE(TargetBytes() == server.FileBytes(kName));
        }
        EXPECT_FALSE(platform::PathExists(Target() + L".part"));
        EXPECT_THAT(GetRanges(server), ElementsAreArray(item.ranges));
        downloader.reset();
    }
}

// Failing transfers are retried while the budget of 12 lasts: a refused
// body costs 2 (6 tries), a body cut off costs 1 (12 tries, each resuming
// after what the ".part" file holds). The final code carries the last
// failure.
TEST_F(CurlDownloader, RetriesWithinTheBudgetAndReportsTheLastFailure) {
    std::vector<std::string> resumed = {""};
    for (int i = 1; i < 12; ++i) resumed.push_back("bytes=" + std::to_string(1000 * i) + "-");
    const struct {
        const wchar_t* options;
        double code;
        std::vector<std::string> ranges;
    } cases[] = {
        {L"--fault GET=status:503", 22.0, std::vector<std::string>(6, "")},
        {L"--fault GET=cut:1000", 18.0, resumed},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(Utils::WideToUtf8(item.options));
        PackageServer server(item.options);
        ASSERT_TRUE(server.Started());
        server.AddGeneratedFile(kName, kPackageSize);
        StatusLog log;
        CCurlDownloader downloader(log.Callback(), Utils::Utf8ToWide(server.ProductUrl()), Target());
        downloader.Start();
        ASSERT_TRUE(log.WaitForFinal(std::chrono::seconds(60)));
        ExpectReports(log, {{1001, 1.0, L""}, {1004, item.code, L"LibCurl"}});
        EXPECT_THAT(GetRanges(server), ElementsAreArray(item.ranges));
        EXPECT_FALSE(platform::PathExists(Target()));
    }
}

// A download into a target that cannot be replaced, answering 1005 with
// Start as the orchestrator does: its milestones as "code value text".
std::vector<std::string> DownloadOverUnreplaceableTarget(const std::wstring& url, const std::wstring& target) {
    StatusLog log;
    std::unique_ptr<CCurlDownloader> downloader = std::make_unique<CCurlDownloader>(log.Callback(), url, target);
    log.AnswerRetryWith([&downloader] { downloader->Start(); });
    downloader->Start();
    if (!log.WaitForFinal(std::chrono::seconds(60))) return {"no final code"};
    downloader.reset();
    std::vector<std::string> milestones;
    for (const Status& status : log.Milestones())
        milestones.push_back(fmt::format("{} {} {}", status.code, status.value, Utils::WideToUtf8(status.text)));
    return milestones;
}

constexpr const wchar_t* kUrlVariable = L"NOTAVION_TEST_URL";
constexpr const wchar_t* kTargetVariable = L"NOTAVION_TEST_TARGET";

// The download above as a child program, run by an unprivileged user when
// the test's own process may replace any file.
CHILD_ROLE("curl-downloader-unreplaceable-target") {
    for (const std::string& line : DownloadOverUnreplaceableTarget(platform::ReadEnvironmentVariable(kUrlVariable),
                                                                   platform::ReadEnvironmentVariable(kTargetVariable)))
        std::printf("%s\n", line.c_str());
    return 0;
}

// Whether this process can rename target away (and back).
bool CanReplace(const std::wstring& target) {
    const std::wstring moved = target + L".moved";
    if (!platform::ReplaceFileWith(target, moved)) return false;
    platform::ReplaceFileWith(moved, target);
    return true;
}

// A target that cannot be replaced (a program holds it open, as a virus
// scanner holds a file it scans; natively, a folder that cannot be written)
// keeps the file it holds, here one rejected earlier: the digest is then the
// target's, never the ".part"'s that could not take its place, so the
// rejected file is not reported as the package.
TEST_F(CurlDownloader, ATargetThatCannotBeReplacedIsCheckedItself) {
    PackageServer server;
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile(kName, kPackageSize);
    const std::string rejected(kPackageSize, 'r');
    testsupport::WriteTestFile(Target(), rejected);
    testsupport::WriteTestFile(Target() + L".part", "");
    // Natively: anybody may write the ".part" (0666), nobody add or rename a
    // file in the folder (0555); the target is held open as well, which is
    // what stops a replacement on Windows.
    namespace fs = std::filesystem;
    using fs::perms;
    const perms readAll = perms::owner_read | perms::group_read | perms::others_read;
    fs::permissions(fs::path(Target() + L".part"), readAll | perms::owner_write | perms::group_write | perms::others_write);
    const perms folderPerms = fs::status(fs::path(m_Folder.Path())).permissions();
    fs::permissions(fs::path(m_Folder.Path()), readAll | perms::owner_exec | perms::group_exec | perms::others_exec);
    platform::InputFile holder;
    ASSERT_TRUE(holder.Open(Target()));

    std::vector<std::string> milestones;
    const std::wstring url = Utils::Utf8ToWide(server.ProductUrl());
    if (!CanReplace(Target())) {
        milestones = DownloadOverUnreplaceableTarget(url, Target());
    } else {
        // A process that may replace any file (root): the download runs as
        // an unprivileged user.
        platform::WriteEnvironmentVariable(kUrlVariable, url);
        platform::WriteEnvironmentVariable(kTargetVariable, Target());
        const auto child = testsupport::StartChild(
            "curl-downloader-unreplaceable-target",
            L"setpriv --reuid=65534 --regid=65534 --clear-groups -- " + testsupport::SelfCommandLine());
        const std::string output = testsupport::ReadAllOutput(*child);
        child->WaitForExit(-1);
        EXPECT_EQ(child->GetExitCode(), 0u) << output << testsupport::ReadAllError(*child);
        for (const auto line : Utils::SplitLines(output))
            if (!line.empty()) milestones.emplace_back(line);
    }
    holder.Close();
    fs::permissions(fs::path(m_Folder.Path()), folderPerms);
    EXPECT_THAT(milestones, ElementsAre("1001 1 ", "1006 0 curl文件md5校验失败", "1005 0 LibCurl", "1001 1 ",
                                        "1006 0 curl文件md5校验失败", "1004 0 LibCurl"));
    EXPECT_TRUE(TargetBytes() == rejected);
}

// A server that does not honour byte ranges answers a resume with the whole
// file: the next try starts over from the first byte, within the budget.
TEST_F(CurlDownloader, AServerIgnoringRangesIsDownloadedFromTheStartAgain) {
    PackageServer server(L"--fault package=ignore-range --fault GET,package=cut:300000:1");
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile(kName, kPackageSize);
    StatusLog log;
    CCurlDownloader downloader(log.Callback(), Utils::Utf8ToWide(server.ProductUrl()), Target());
    downloader.Start();
    ASSERT_TRUE(log.WaitForFinal(std::chrono::seconds(60)));
    ExpectReports(log, {{1001, 1.0, L""}, {1003, 0.0, L"LibCurl"}});
    EXPECT_THAT(GetRanges(server), ElementsAre("", "bytes=300000-", ""));
    EXPECT_TRUE(TargetBytes() == server.FileBytes(kName));
}

// The trace of a download whose server goes away after its first bytes:
// one cut-off transfer, then five refused connections traced with their
// code, then the final 1004 with 7 about five pauses of 500 ms later.
CHILD_ROLE("curl-downloader-outage") {
    testsupport::TempFolder folder;
    const std::wstring target = folder / L"setup.exe";
    {
        StatusLog log;
        auto server = std::make_unique<PackageServer>(L"--fault GET=stall:1000:1 --stall-seconds 30");
        server->AddGeneratedFile(kName, kPackageSize);
        CCurlDownloader downloader(log.Callback(), Utils::Utf8ToWide(server->ProductUrl()), target);
        downloader.Start();
        if (!log.WaitForCode(1002, std::chrono::seconds(20))) return 2;
        const auto gone = std::chrono::steady_clock::now();
        server.reset();
        if (!log.WaitForFinal(std::chrono::seconds(30))) return 3;
        const Status last = log.Statuses().back();
        UTILS_LOG(L"outcome %d %.1f %s after %d ms\r\n", last.code, last.value, last.text,
                  static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(last.at - gone).count()));
    }
    return 0;
}

TEST(CurlDownloaderTrace, ServerGoneTracesFiveRefusedTriesBeforeTheFinalCode) {
    const std::string trace = testsupport::CaptureChildTrace("curl-downloader-outage");
    const std::regex retry(R"(\(CCurlDownloader::dlThreadFun\)<\d+>: CurlDownLoader Code=(-?\d+))");
    std::vector<std::string> codes;
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), retry); it != std::sregex_iterator(); ++it)
        codes.push_back((*it)[1]);
    EXPECT_THAT(codes, ElementsAre("18", "7", "7", "7", "7", "7")) << trace;
    std::smatch outcome;
    ASSERT_TRUE(std::regex_search(trace, outcome, std::regex(R"(outcome 1004 7\.0 LibCurl after (\d+) ms)"))) << trace;
    // Six pauses of 500 ms: after the cut and after five refusals.
    const int afterMs = std::stoi(outcome[1]);
    EXPECT_GE(afterMs, 2900);
    EXPECT_LT(afterMs, 10000);
}

// The receiver may restart the downloader from inside its callback, on the
// worker that reports: the new attempt runs once the current one returned.
// Starting again from another thread after the end runs a new attempt too.
TEST_F(CurlDownloader, RestartsFromItsOwnCallbackAndFromOutside) {
    PackageServer server;
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile(kName, kPackageSize);
    StatusLog log;
    std::unique_ptr<CCurlDownloader> downloader;
    int restarts = 0;
    StatusCallback relay = log.Callback();
    downloader = std::make_unique<CCurlDownloader>(
        [&](int32_t code, double value, const wchar_t* text) {
            relay(code, value, text);
            if (code == 1003 && restarts++ == 0) downloader->Start();
        },
        Utils::Utf8ToWide(server.ProductUrl()), Target());
    downloader->Start();
    ASSERT_TRUE(log.WaitForFinal(std::chrono::seconds(60), 2));
    downloader->Start();
    ASSERT_TRUE(log.WaitForFinal(std::chrono::seconds(60), 3));
    EXPECT_THAT(log.Codes(), ElementsAre(1001, 1003, 1001, 1003, 1001, 1003));
    const std::vector<Status> statuses = log.Statuses();
    EXPECT_NE(statuses.front().thread, platform::CurrentThreadId());
    EXPECT_TRUE(TargetBytes() == server.FileBytes(kName));
    // The probes' findings are kept: one pair of header requests in all.
    size_t heads = 0;
    for (const PackageRequest& request : server.RequestLog()) heads += request.method == "HEAD";
    EXPECT_EQ(heads, 2u);
}

// An empty target path is reported at once; the attempt still runs and
// fails within its budget, as no part file can be made.
TEST_F(CurlDownloader, EmptyTargetIsReportedRightAfterTheStart) {
    PackageServer server;
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile(kName, kPackageSize);
    StatusLog log;
    CCurlDownloader downloader(log.Callback(), Utils::Utf8ToWide(server.ProductUrl()), L"");
    downloader.Start();
    ASSERT_TRUE(log.WaitForFinal(std::chrono::seconds(60), 2));
    ExpectReports(log, {{1001, 1.0, L""}, {1004, 1.0, L""}, {1004, CurlClient::kPartFileFailed, L"LibCurl"}});
    EXPECT_FALSE(platform::PathExists(L".part"));
}

// Going away mid-download ends the transfer at once and reports nothing more.
TEST_F(CurlDownloader, DestructionAbortsAStalledDownloadPromptly) {
    PackageServer server(L"--fault GET=stall:5000 --stall-seconds 60");
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile(kName, kPackageSize);
    StatusLog log;
    auto downloader =
        std::make_unique<CCurlDownloader>(log.Callback(), Utils::Utf8ToWide(server.ProductUrl()), Target());
    downloader->Start();
    ASSERT_TRUE(log.WaitForCode(1002, std::chrono::seconds(20)));
    const auto started = std::chrono::steady_clock::now();
    downloader.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    const size_t reported = log.Statuses().size();
    platform::SleepMilliseconds(300);
    EXPECT_EQ(log.Statuses().size(), reported);
    EXPECT_THAT(log.Codes(), ElementsAre(1001));
    EXPECT_FALSE(platform::PathExists(Target() + L".part"));
}

}  // namespace
