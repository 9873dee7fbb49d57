// The downloader over the system's URL download service, and that service
// on its own: natively libcurl standing in for urlmon, under Wine the real
// URLDownloadToFileW. Both are driven against the package server.
#include "download/CWinDownloader.h"

#include "platform/FileSystem.h"
#include "platform/UrlDownload.h"
#include "support/PackageServer.h"
#include "support/TestFiles.h"
#include "utils/Text.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace hresult = platform::hresult;

// Every WaitFor gives up after this long, so a downloader that never sends its final report fails
// the test through the ASSERT on the returned false instead of hanging the run.
constexpr auto kWaitLimit = 20s;
// The downloader puts this text on its 1003 and on the 1004 that ends an attempt; IsFinal and
// ExpectCompleteAttempt rely on it to tell those apart from the early 1004, whose text is empty.
constexpr const wchar_t* kServiceText = L"URLDownloadToFile";
// The generated package is served under this name, and the tests compare the target against its
// bytes with FileBytes.
constexpr const char* kPackage = "Notavion_full.exe";
// The system download's silence limit in these tests.
constexpr long kSilenceSeconds = 30;

// One call of the receiver as it arrived; at is the receipt time, which AfterThreeTries measures
// from Start to the failure.
struct Report {
    int32_t code;
    double value;
    std::wstring text;
    Clock::time_point at;
};

// The first 1003 or the 1004 that ends an attempt (the early 1004 of an
// empty target path does not).
bool IsFinal(const Report& report) {
    // A 1003 counts whatever its text, but a 1004 counts only with the service text. For example,
    // the empty-target 1004 with text L"" is not final, which is why
    // EmptyTargetPathIsReportedAtOnce waits for two reports instead of WaitForFinals.
    return report.code == DownloadCode::kComplete ||
           (report.code == DownloadCode::kFailed && report.text == kServiceText);
}

// Collects what a downloader reports on its worker; Then runs on the
// worker after each report is stored.
class ReportLog {
public:
    // The callback captures this, so a log must outlive every downloader fed by it; a null text is
    // stored as an empty string, so Report never holds a null.
    StatusCallback Receiver() {
        return [this](int32_t code, double value, const wchar_t* text) {
            Report report{code, value, text ? text : L"", Clock::now()};
            std::function<void(const Report&)> then;
            {
                // The report is stored and m_Then is copied under the lock, but the copy runs only
                // after the lock is released.
                std::lock_guard<std::mutex> lock(m_Lock);
                m_Reports.push_back(report);
                then = m_Then;
            }
            // Waiters wake only after the report is in m_Reports and the lock is free, so their
            // predicate sees it.
            m_Changed.notify_all();
            // Running the hook outside the lock lets it call downloader.Start(), which may report
            // through this same receiver; holding the non-recursive mutex here would deadlock that
            // nested call.
            if (then) then(report);
        };
    }

    // Replaces the hook; passing nullptr leaves an empty std::function, which the receiver's if
    // (then) skips.
    void Then(std::function<void(const Report&)> then) {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Then = std::move(then);
    }

    // The predicate is evaluated under the lock against all reports so far; the result is false
    // only if kWaitLimit passes without it holding.
    bool WaitFor(const std::function<bool(const std::vector<Report>&)>& done) {
        std::unique_lock<std::mutex> lock(m_Lock);
        return m_Changed.wait_for(lock, kWaitLimit, [&] { return done(m_Reports); });
    }
    // Counts finals cumulatively, so WaitForFinals(2) in StartAgainRunsANewAttempt waits for the
    // end of the second attempt, not for two further finals.
    bool WaitForFinals(size_t count) {
        return WaitFor([count](const auto& reports) {
            return static_cast<size_t>(std::count_if(reports.begin(), reports.end(), IsFinal)) >= count;
        });
    }
    bool WaitForCode(int32_t code) {
        return WaitFor([code](const auto& reports) {
            return std::any_of(reports.begin(), reports.end(), [code](const Report& r) { return r.code == code; });
        });
    }

    // Returns a copy, so a caller can inspect it without the lock while a worker may still be
    // appending.
    std::vector<Report> Reports() const {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Reports;
    }

private:
    // mutable so the const Reports can lock it.
    mutable std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::vector<Report> m_Reports;
    std::function<void(const Report&)> m_Then;
};

// The reports of the attempts, each beginning with its 1001.
std::vector<std::vector<Report>> Attempts(const std::vector<Report>& reports) {
    // Splits the flat report list at each 1001. For example, codes 1001, 1002, 1003, 1001, 1003
    // give two attempts of three and two reports.
    std::vector<std::vector<Report>> attempts;
    for (const Report& report : reports) {
        // A report arriving before any 1001 still opens a group rather than indexing back() on an
        // empty vector.
        if (report.code == DownloadCode::kBegins || attempts.empty()) attempts.emplace_back();
        attempts.back().push_back(report);
    }
    return attempts;
}

// 1001, then progress that only grows within (0, 1], then 1003.
void ExpectCompleteAttempt(const std::vector<Report>& attempt) {
    ASSERT_GE(attempt.size(), 2u);
    EXPECT_EQ(attempt.front().code, DownloadCode::kBegins);
    EXPECT_EQ(attempt.front().value, 1.0);
    EXPECT_EQ(attempt.front().text, L"");
    // Progress starts from 0.0, so the first progress need only be above zero; each later one must
    // not fall below the one before.
    double last = 0.0;
    // Only the reports between the first and the last are checked; an attempt of just 1001 and
    // 1003 passes, which is why the first test asks for at least three reports on its own.
    for (size_t i = 1; i + 1 < attempt.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(attempt[i].code, DownloadCode::kProgress);
        EXPECT_GT(attempt[i].value, 0.0);
        EXPECT_LE(attempt[i].value, 1.0);
        EXPECT_GE(attempt[i].value, last);
        EXPECT_EQ(attempt[i].text, L"");
        last = attempt[i].value;
    }
    EXPECT_EQ(attempt.back().code, DownloadCode::kComplete);
    EXPECT_EQ(attempt.back().value, 0.0);
    EXPECT_EQ(attempt.back().text, kServiceText);
}

// Matches the method and the exact path, so HEAD probes and requests for other paths are not
// counted.
size_t CountGets(const std::vector<testsupport::PackageRequest>& log, const std::string& path) {
    return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&](const auto& request) {
        return request.method == "GET" && request.path == path;
    }));
}

// "file:///" and the path with forward slashes (a Windows path keeps its
// drive letter after the three slashes).
std::wstring FileUrl(std::wstring path) {
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return L"file:///" + (path.front() == L'/' ? path.substr(1) : path);
}

class CWinDownloaderTest : public testing::Test {
protected:
    // The read's success is not checked; the tests compare the returned bytes against the server's
    // file.
    std::string Downloaded() const {
        std::string bytes;
        platform::ReadWholeFile(m_Target, bytes);
        return bytes;
    }

    testsupport::TempFolder m_Folder;
    // m_Folder is declared first and so constructed first, which this initializer needs.
    const std::wstring m_Target = m_Folder / L"Notavion_full.exe";
    ReportLog m_Log;
};

TEST_F(CWinDownloaderTest, FetchesThePackageThroughTheProductAddress) {
    testsupport::PackageServer server;
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile(kPackage, 3 * 1048576 + 5);
    {
        // The downloader lives in its own block so it is destroyed before the reports are
        // examined; after its destructor nothing more can arrive.
        CWinDownloader downloader(m_Log.Receiver(), Utils::Utf8ToWide(server.ProductUrl()), m_Target);
        downloader.Start();
        ASSERT_TRUE(m_Log.WaitForFinals(1));
    }
    const auto attempts = Attempts(m_Log.Reports());
    ASSERT_EQ(attempts.size(), 1u);
    ExpectCompleteAttempt(attempts[0]);
    // ExpectCompleteAttempt accepts an attempt with no progress, so this is the check that at
    // least one progress report came.
    EXPECT_GE(attempts[0].size(), 3u) << "no progress was reported";
    EXPECT_TRUE(Downloaded() == server.FileBytes(kPackage));
}

// A blank goes out as "+", which the server's alias expects; a local
// address goes out as it is, or its blank would name another file.
TEST_F(CWinDownloaderTest, EscapesNetworkAddressesOnly) {
    // The server answers the package under the alias /soft+ware, so the request only succeeds if
    // the blank in /soft ware is sent as a plus.
    testsupport::PackageServer server(L"--alias /soft+ware");
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile(kPackage, 200000);
    {
        CWinDownloader downloader(m_Log.Receiver(), Utils::Utf8ToWide(server.Url("/soft ware")), m_Target);
        downloader.Start();
        ASSERT_TRUE(m_Log.WaitForFinals(1));
    }
    ExpectCompleteAttempt(m_Log.Reports());
    EXPECT_TRUE(Downloaded() == server.FileBytes(kPackage));
    // Exactly one GET on the alias: the escaped address worked on the first try.
    EXPECT_EQ(CountGets(server.RequestLog(), "/soft+ware"), 1u);

    // A blank in a file name: if it were escaped as for the network, the address would name
    // local+package.bin, which does not exist.
    const std::wstring source = m_Folder / L"local package.bin";
    testsupport::WriteTestFile(source, "local bytes");
    const std::wstring copy = m_Folder / L"copy.bin";
    ReportLog local;
    {
        CWinDownloader downloader(local.Receiver(), FileUrl(source), copy);
        downloader.Start();
        ASSERT_TRUE(local.WaitForFinals(1));
    }
    const auto reports = local.Reports();
    EXPECT_EQ(reports.back().code, DownloadCode::kComplete);
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(copy, bytes));
    EXPECT_EQ(bytes, "local bytes");
}

struct FailingCase {
    const char* label;
    // Per the field's comment, the null case is a closed loopback port.
    const wchar_t* options;  // null: a loopback port nobody listens on
};

class CWinDownloaderFails : public CWinDownloaderTest, public testing::WithParamInterface<FailingCase> {};

// Three tries, a pause after each, then one 1004 with the last HRESULT.
TEST_P(CWinDownloaderFails, AfterThreeTries) {
    std::unique_ptr<testsupport::PackageServer> server;
    std::wstring url;
    {
        // The server is always started so that a real port and product address exist, even for the
        // closed-port case.
        auto started = std::make_unique<testsupport::PackageServer>(GetParam().options ? GetParam().options : L"");
        ASSERT_TRUE(started->Started());
        started->AddGeneratedFile(kPackage, 100000);
        url = Utils::Utf8ToWide(started->ProductUrl());
        // With no options the server is left in started and destroyed at the end of the block, so
        // url points at a port nobody listens on.
        if (GetParam().options) server = std::move(started);
    }
    Clock::time_point begun;
    {
        CWinDownloader downloader(m_Log.Receiver(), url, m_Target);
        // Timing starts just before Start, so waited covers every try and every pause up to the
        // receipt of the 1004.
        begun = Clock::now();
        downloader.Start();
        ASSERT_TRUE(m_Log.WaitForFinals(1));
    }
    // An error page may show progress of its own; only the other codes count.
    auto reports = m_Log.Reports();
    reports.erase(std::remove_if(reports.begin(), reports.end(),
                                 [](const Report& r) { return r.code == DownloadCode::kProgress; }),
                  reports.end());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].code, DownloadCode::kBegins);
    const Report& failed = reports[1];
    EXPECT_EQ(failed.code, DownloadCode::kFailed);
    EXPECT_EQ(failed.text, kServiceText);
    EXPECT_LT(failed.value, 0.0);
    // The value must be a whole number inside the int32_t range, as a negative HRESULT carried in
    // a double would be.
    EXPECT_EQ(failed.value, static_cast<double>(static_cast<int32_t>(failed.value))) << "not an HRESULT";
    const auto waited = failed.at - begun;
    EXPECT_GE(waited, 2900ms);
    EXPECT_LT(waited, 15s);
    EXPECT_FALSE(platform::PathExists(m_Target));
    // Requests can be counted only when a server stayed up; three means one request per try.
    if (server) {
        EXPECT_EQ(server->RequestLog().size(), 3u);
    }
}

// The name generator uses the label, giving test names such as
// Addresses/CWinDownloaderFails.StatusFault.
INSTANTIATE_TEST_SUITE_P(Addresses, CWinDownloaderFails,
                         testing::Values(FailingCase{"StatusFault", L"--fault status:404"},
                                         FailingCase{"ClosedPort", nullptr}),
                         [](const testing::TestParamInfo<FailingCase>& info) { return std::string(info.param.label); });

// What the service reports done is checked as the libcurl downloaders check
// their files: against the digest that names the package's folder after the
// redirect (a mismatch is final, and the file is not left to be run), and a
// file that is empty or shorter than announced is a failed try.
TEST_F(CWinDownloaderTest, ChecksTheFileTheServiceReportsDone) {
    using Milestones = std::vector<std::pair<int32_t, std::wstring>>;
    // A digest mismatch gives the 1006 note and then the final 1004 with no second attempt, unlike
    // the segmented downloader, which retries a mismatch once.
    const Milestones mismatch = {{1001, L""}, {1006, L"URLDownloadToFile文件md5校验失败"}, {1004, kServiceText}};
    // A failed try gives no 1006 note; after the tries are spent, only the plain 1004 remains.
    const Milestones given = {{1001, L""}, {1004, kServiceText}};
    const struct {
        const char* label;
        const wchar_t* options;
        Milestones reports;
        // The number of GETs expected on the package path: 1 where the file arrives whole, 3 where
        // each try yields an empty or cut file.
        size_t tries;
    } cases[] = {
        {"Matching", L"", {{1001, L""}, {1003, kServiceText}}, 1},
        {"WrongDigest", L"--fault product=wrong-digest", mismatch, 1},
        {"UpperCaseDigest", L"--fault product=upper-digest", mismatch, 1},
        {"NoDigest", L"--fault product=no-digest",
         {{1001, L""}, {1006, L"URLDownloadToFile获取url-md5失败"}, {1003, kServiceText}}, 1},
        {"EmptyBody", L"--fault GET=no-length --fault GET=cut:0", given, 3},
        {"HeadersCut", L"--fault package=cut-headers", given, 3},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.label);
        testsupport::PackageServer server(item.options);
        ASSERT_TRUE(server.Started());
        server.AddGeneratedFile(kPackage, 300000);
        ReportLog log;
        {
            CWinDownloader downloader(log.Receiver(), Utils::Utf8ToWide(server.ProductUrl()), m_Target);
            downloader.Start();
            ASSERT_TRUE(log.WaitForFinals(1));
        }
        Milestones reports;
        for (const Report& report : log.Reports())
            if (report.code != DownloadCode::kProgress) reports.emplace_back(report.code, report.text);
        EXPECT_EQ(reports, item.reports);
        const bool complete = item.reports.back().first == DownloadCode::kComplete;
        EXPECT_EQ(platform::PathExists(m_Target), complete);
        if (complete) {
            EXPECT_TRUE(Downloaded() == server.FileBytes(kPackage));
        }
        // Each try fetches this fixed path once, so its GET count is the number of tries made.
        EXPECT_EQ(CountGets(server.RequestLog(), "/software/465"), item.tries);
        // The next case's PathExists check must not see this case's file; where no file was kept,
        // the delete has nothing to remove.
        platform::DeleteOneFile(m_Target);
    }
}

TEST_F(CWinDownloaderTest, EmptyTargetPathIsReportedAtOnce) {
    testsupport::PackageServer server;
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile(kPackage, 100000);
    // An empty target is refused before any transfer: a 1004 with value 1.0 and empty text, which
    // IsFinal does not count.
    CWinDownloader downloader(m_Log.Receiver(), Utils::Utf8ToWide(server.ProductUrl()), L"");
    downloader.Start();
    // Because that 1004 is not final, the wait is for two reports of any kind.
    ASSERT_TRUE(m_Log.WaitFor([](const auto& reports) { return reports.size() >= 2; }));
    const auto reports = m_Log.Reports();
    EXPECT_EQ(reports[0].code, DownloadCode::kBegins);
    EXPECT_EQ(reports[1].code, DownloadCode::kFailed);
    EXPECT_EQ(reports[1].value, 1.0);
    EXPECT_EQ(reports[1].text, L"");
}

// Another Start after an attempt has ended, from the test's thread or from
// the receiver of the final report on the worker, runs a whole new attempt.
TEST_F(CWinDownloaderTest, StartAgainRunsANewAttempt) {
    testsupport::PackageServer server;
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile(kPackage, 300000);
    const std::wstring url = Utils::Utf8ToWide(server.ProductUrl());
    // The same server is shared by both modes, so its request log accumulates across the loop.
    for (const bool fromReceiver : {false, true}) {
        SCOPED_TRACE(fromReceiver ? "from the receiver" : "from the test");
        ReportLog log;
        // Only the hook reads or writes it, and the hook runs on the worker, so no lock is needed;
        // std::exchange yields true once, so the receiver restarts exactly once instead of on
        // every final.
        bool again = true;  // worker only
        {
            CWinDownloader downloader(log.Receiver(), url, m_Target);
            if (fromReceiver) {
                // The hook captures the downloader by reference, so it must be cleared before the
                // downloader leaves scope.
                log.Then([&downloader, &again](const Report& report) {
                    if (IsFinal(report) && std::exchange(again, false)) downloader.Start();
                });
            }
            downloader.Start();
            ASSERT_TRUE(log.WaitForFinals(1));
            // From the test thread, the second Start comes only after the first attempt's final
            // report.
            if (!fromReceiver) downloader.Start();
            ASSERT_TRUE(log.WaitForFinals(2));
            log.Then(nullptr);
        }
        const auto attempts = Attempts(log.Reports());
        ASSERT_EQ(attempts.size(), 2u);
        ExpectCompleteAttempt(attempts[0]);
        ExpectCompleteAttempt(attempts[1]);
        EXPECT_TRUE(Downloaded() == server.FileBytes(kPackage));
    }
    // Two attempts in each of the two modes make four package GETs on the shared server.
    EXPECT_EQ(CountGets(server.RequestLog(), server.PackagePath(kPackage)), 4u);
}

// Natively the transfer asks its callback every second and is aborted at
// once. urlmon asks only when data moves, so there the destructor waits
// for the server to end its stall.
TEST_F(CWinDownloaderTest, DestructionDuringAStallReturnsPromptly) {
    // The native path polls the sink, so a 60 s stall must be cut short; urlmon only calls when
    // data moves, so a 3 s stall keeps the wait for the destructor bounded.
    const int stallSeconds = platform::kUrlDownloadPollsSink ? 60 : 3;
    testsupport::PackageServer server(L"--fault package=stall:50000 --stall-seconds " + std::to_wstring(stallSeconds));
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile(kPackage, 2 * 1048576);
    auto downloader =
        std::make_unique<CWinDownloader>(m_Log.Receiver(), Utils::Utf8ToWide(server.ProductUrl()), m_Target);
    downloader->Start();
    // The first progress report shows the transfer is running; the stall begins after 50000 bytes
    // of the package.
    ASSERT_TRUE(m_Log.WaitForCode(DownloadCode::kProgress));
    std::this_thread::sleep_for(200ms);  // well inside the stall
    const auto before = Clock::now();
    downloader.reset();
    const auto destruction = Clock::now() - before;
    // Natively the destructor must return within 5 s; under urlmon it may wait out the stall plus
    // 5 s of slack.
    const auto limit = platform::kUrlDownloadPollsSink ? 5s : std::chrono::seconds(stallSeconds) + 5s;
    EXPECT_LT(destruction, limit);
    const size_t reported = m_Log.Reports().size();
    std::this_thread::sleep_for(300ms);
    const auto reports = m_Log.Reports();
    EXPECT_EQ(reports.size(), reported) << "a report arrived after the destructor returned";
    // Destruction ends the attempt without a 1003 or the service 1004.
    EXPECT_TRUE(std::none_of(reports.begin(), reports.end(), IsFinal));
}

TEST(CWinDownloaderBindCallback, ProgressBecomesAFraction) {
    const struct {
        uint32_t progress;
        uint32_t max;
        // A negative value marks cases where OnProgress must not report at all.
        double value;  // < 0: no report
    } cases[] = {
        {0, 0, -1.0},
        {5, 0, -1.0},
        {1, 4, 0.25},
        {10, 10, 1.0},
        {3000000000u, 4000000000u, 0.75},  // unsigned 32-bit on both sides
        {std::numeric_limits<uint32_t>::max(), std::numeric_limits<uint32_t>::max(), 1.0},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(testing::Message() << item.progress << "/" << item.max);
        std::vector<Report> reports;
        // The callback is driven directly, without a downloader, and reports only through the
        // function set on it.
        CWinDownloader::CBindCallback callback;
        callback.SetStatusCallback([&](int32_t code, double value, const wchar_t* text) {
            reports.push_back({code, value, text, Clock::now()});
        });
        // OnProgress answers kOk whether or not it reported, including the max-zero cases, where
        // no fraction is formed.
        EXPECT_EQ(callback.OnProgress(item.progress, item.max, platform::bindstatus::kDownloadingData, L"x"),
                  hresult::kOk);
        if (item.value < 0) {
            EXPECT_TRUE(reports.empty());
        } else {
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].code, DownloadCode::kProgress);
            EXPECT_DOUBLE_EQ(reports[0].value, item.value);
            EXPECT_EQ(reports[0].text, L"");
        }
    }
}

TEST(CWinDownloaderBindCallback, AbortedCallbackAnswersEAbortSilently) {
    int reports = 0;
    CWinDownloader::CBindCallback callback;
    callback.SetStatusCallback([&](int32_t, double, const wchar_t*) { ++reports; });
    callback.Abort();
    // After Abort every OnProgress answers kAbort whatever its status, and the report counter
    // stays at zero.
    EXPECT_EQ(callback.OnProgress(1, 2, platform::bindstatus::kDownloadingData, nullptr), hresult::kAbort);
    EXPECT_EQ(callback.OnProgress(0, 0, platform::bindstatus::kConnecting, nullptr), hresult::kAbort);
    EXPECT_EQ(reports, 0);
}

TEST(CWinDownloaderBindCallback, BindInfoAndBindingAreNotImplementedButKept) {
    CWinDownloader::CBindCallback callback;
    uint32_t codePage = 936;
    EXPECT_EQ(callback.GetBindInfo(&codePage), hresult::kNotImplemented);
    EXPECT_EQ(codePage, 65001u);
    EXPECT_EQ(callback.GetBindInfo(nullptr), hresult::kNotImplemented);
    int binding = 0;
    // The binding pointer is kept and can be read back through Binding, even though the answer is
    // not-implemented.
    EXPECT_EQ(callback.OnStartBinding(&binding), hresult::kNotImplemented);
    EXPECT_EQ(callback.Binding(), &binding);
}

// The system download service on its own.
class RecordingSink : public platform::BindStatusSink {
public:
    // started records only that the service passed a non-null binding.
    int32_t OnStartBinding(void* binding) override {
        started = binding != nullptr;
        return hresult::kOk;
    }
    int32_t OnProgress(uint32_t progress, uint32_t max, uint32_t, const wchar_t*) override {
        // lastFraction stays at -1 until a progress call with a nonzero max, which also avoids
        // dividing by zero.
        if (max > 0) lastFraction = static_cast<double>(progress) / max;
        // With abortWithData set, the first call that reports data with a known total is answered
        // with kAbort.
        return abortWithData && progress > 0 && max > 0 ? hresult::kAbort : hresult::kOk;
    }
    int32_t GetBindInfo(uint32_t*) override { return hresult::kNotImplemented; }

    bool abortWithData = false;
    bool started = false;
    double lastFraction = -1.0;
};

// FACILITY_INTERNET: the URL moniker codes (INET_E_...).
bool IsInternetError(int32_t result) { return (static_cast<uint32_t>(result) >> 16) == 0x800Cu; }

class SystemDownloadFails : public testing::TestWithParam<FailingCase> {};

// A failure comes back as a URL moniker error and leaves no file.
TEST_P(SystemDownloadFails, WithAnInternetErrorAndNoFile) {
    testsupport::TempFolder folder;
    const std::wstring target = folder / L"target.bin";
    auto server = std::make_unique<testsupport::PackageServer>(GetParam().options ? GetParam().options : L"");
    ASSERT_TRUE(server->Started());
    server->AddGeneratedFile(kPackage, 300000);
    const std::wstring url = Utils::Utf8ToWide(server->ProductUrl());
    // The URL is taken first; destroying the server then leaves a port that refuses the
    // connection.
    if (!GetParam().options) server.reset();
    RecordingSink sink;
    platform::UrlDownloadFacts facts;
    // The facts are filled in by the call but not checked here; only the result and the missing
    // file matter.
    const int32_t result = platform::DownloadUrlToFile(url, target, sink, kSilenceSeconds, facts);
    EXPECT_TRUE(IsInternetError(result)) << std::hex << static_cast<uint32_t>(result);
    EXPECT_FALSE(platform::PathExists(target));
}

std::vector<FailingCase> SystemDownloadFaults() {
    std::vector<FailingCase> cases = {FailingCase{"NotFound", L"--fault status:404"},
                                      FailingCase{"ServerError", L"--fault status:503"},
                                      FailingCase{"BodyCutShort", L"--fault package=cut:100000"},
                                      FailingCase{"ClosedPort", nullptr}};
    // Only a service that ends a redirect loop itself can be held to it.
    if (platform::kUrlDownloadEndsRedirectLoops)
        cases.push_back(FailingCase{"RedirectLoop", L"--fault product=redirect-loop"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Faults, SystemDownloadFails, testing::ValuesIn(SystemDownloadFaults()),
                         [](const testing::TestParamInfo<FailingCase>& info) { return std::string(info.param.label); });

// The sink's E_ABORT ends a running transfer with E_ABORT, and what had
// arrived goes again.
TEST(SystemDownload, SinkAbortEndsTheTransfer) {
    testsupport::TempFolder folder;
    const std::wstring target = folder / L"target.bin";
    testsupport::PackageServer server(L"--fault package=rate:400000");
    ASSERT_TRUE(server.Started());
    // 4 MiB at 400000 bytes a second needs about 10.5 s, so finishing under 5 s shows the abort
    // cut the transfer short.
    server.AddGeneratedFile(kPackage, 4 * 1048576);  // about 10 s at that rate
    RecordingSink sink;
    // The abort comes at the first progress that reports data, once the transfer has started.
    sink.abortWithData = true;
    const auto before = Clock::now();
    platform::UrlDownloadFacts facts;
    EXPECT_EQ(platform::DownloadUrlToFile(Utils::Utf8ToWide(server.ProductUrl()), target, sink, kSilenceSeconds, facts),
              hresult::kAbort);
    EXPECT_LT(Clock::now() - before, 5s);
    EXPECT_TRUE(sink.started);
    // Bytes received before the abort are not left at the target.
    EXPECT_FALSE(platform::PathExists(target));
}

// A file already at the target is replaced by the whole body, the last
// progress says all of it, and the address after the redirect and the
// announced length are learnt.
TEST(SystemDownload, ReplacesAnExistingFileAndEndsAtTheWhole) {
    testsupport::TempFolder folder;
    const std::wstring target = folder / L"target.bin";
    // The old file is longer than the 123457-byte package, so equal bytes show the target was
    // replaced rather than overwritten in place, which would leave a tail.
    testsupport::WriteTestFile(target, std::string(500000, 'x'));
    testsupport::PackageServer server;
    ASSERT_TRUE(server.Started());
    server.AddGeneratedFile(kPackage, 123457);
    RecordingSink sink;
    platform::UrlDownloadFacts facts;
    EXPECT_EQ(platform::DownloadUrlToFile(Utils::Utf8ToWide(server.ProductUrl()), target, sink, kSilenceSeconds, facts),
              hresult::kOk);
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(target, bytes));
    EXPECT_TRUE(bytes == server.FileBytes(kPackage));
    // The last fraction must be exactly 1.0: the final progress call reported the full announced
    // length.
    EXPECT_EQ(sink.lastFraction, 1.0);
    // finalAddress is the package address the product URL redirected to, not the address that was
    // asked for.
    EXPECT_EQ(Utils::WideToUtf8(facts.finalAddress), server.PackageUrl(kPackage));
    EXPECT_EQ(facts.announcedLength, 123457);
}

}  // namespace
