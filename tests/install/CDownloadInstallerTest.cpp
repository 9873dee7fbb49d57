// The orchestrator through the whole chain: the previous version's
// uninstaller, the download from the package server (the stand-in package
// is the served package), the package run, and the package deletion; with a
// failure at each stage.
#include "install/CDownloadInstaller.h"

#include "install/RunnerFixture.h"
#include "support/ChildTrace.h"
#include "support/PackageServer.h"
#include "support/SignedPrograms.h"

#include "config/InstallerConfig.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/Thread.h"
#include "utils/Log.h"
#include "utils/Path.h"
#include "utils/SystemInfo.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <regex>
#include <set>

namespace {

using testing::ElementsAre;
using testsupport::Milestones;
using testing::ElementsAreArray;
using testsupport::PackageServer;
using testsupport::ScenarioFile;
using testsupport::Status;
using testsupport::StatusLog;
using testsupport::TempFolder;

constexpr const char* kServedName = "NotavionSetup.exe";
constexpr auto kJobLimit = std::chrono::seconds(120);
// The codes that end a job.
constexpr std::initializer_list<int32_t> kJobEnds = {2003, 2004, 1004, 5004, 5005};

std::string FileBytes(const std::wstring& path) {
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
}

class Orchestrator : public testing::Test {
protected:
    // The variables that name the temporary folder (Windows, POSIX).
    static constexpr const wchar_t* kTempVariables[] = {L"TMP", L"TEMP", L"TMPDIR"};

    void SetUp() override {
        m_SavedType = Config().m_DownloadType;
        m_SavedInsNew = Config().m_InsNew;
        // A temporary folder of the test's own: the uninstaller copy lives in
        // the temporary download folder, and tests run side by side.
        const std::wstring temp = m_Folder / L"temp";
        ASSERT_TRUE(platform::CreateOneDirectory(temp));
        for (const wchar_t* name : kTempVariables) {
            m_SavedTemp.push_back(platform::ReadEnvironmentVariable(name));
            platform::WriteEnvironmentVariable(name, temp);
        }
    }
    void TearDown() override {
        Config().m_DownloadType = m_SavedType;
        Config().m_InsNew = m_SavedInsNew;
        for (size_t i = 0; i < m_SavedTemp.size(); ++i)
            platform::WriteEnvironmentVariable(kTempVariables[i], m_SavedTemp[i]);
    }

    static InstallerConfig& Config() { return InstallerConfig::Instance(); }

    // The stand-in package, served as the product.
    static void ServePackage(PackageServer& server) {
        server.AddFile(kServedName, FileBytes(testsupport::CompanionProgram(L"sample-package")));
    }

    // An installed previous version in folder, as the sample package leaves
    // one; returns its uninstaller path.
    static std::wstring InstallPreviousVersion(const std::wstring& folder) {
        EXPECT_TRUE(Utils::CreateDirectories(folder));
        EXPECT_TRUE(platform::CopyOneFile(testsupport::CompanionProgram(L"sample-uninstaller"),
                                          Utils::JoinPath(folder, L"uninst.ep")));
        EXPECT_TRUE(platform::WriteWholeFile(Utils::JoinPath(folder, L"config.ini"), "[Install]\r\nLanguage=en-US\r\n"));
        return Utils::JoinPath(folder, L"uninst.ep");
    }

    // Makes the job, runs it to its end and lets it go (which waits for
    // every worker), so that every report and deletion has happened.
    void RunJob(PackageServer& server, const std::wstring& uninstallerPath, const std::wstring& installDir) {
        auto job = std::make_unique<CDownloadInstaller>(m_Log.Callback(), L"", L"", L"", true, true, true);
        job->Configure(Utils::Utf8ToWide(server.ProductUrl()), Utils::ParentFolder(uninstallerPath), uninstallerPath,
                       installDir, true, false, true, false, L"zh-CN");
        job->Start();
        EXPECT_TRUE(m_Log.WaitForAnyCode(kJobEnds, kJobLimit)) << "the job did not end";
        job.reset();
    }

    // The demo product running as "Notavion.exe" until released; the
    // system's process list shows it when this returns (or never will).
    static std::unique_ptr<Utils::Process> StartProduct(testsupport::HeldProgram& product) {
        auto running = product.Launch();
        for (int i = 0; i < 600 && IsProcessRunning(CDownloadInstaller::kProductProcessName) == 0; ++i)
            platform::SleepMilliseconds(50);
        return running;
    }

    StatusLog m_Log;
    TempFolder m_Folder;
    int32_t m_SavedType = 1;
    bool m_SavedInsNew = false;
    std::vector<std::wstring> m_SavedTemp;
};

// Uninstall, download, install and package deletion, with each downloader.
TEST_F(Orchestrator, RemovesThePreviousVersionThenDownloadsInstallsAndDeletesThePackage) {
    std::set<std::wstring> copyFolders;
    for (int32_t type : {1, 2, 3}) {
        SCOPED_TRACE(type);
        Config().m_DownloadType = type;
        StatusLog log;
        TempFolder folder;
        PackageServer server;
        ASSERT_TRUE(server.Started());
        ServePackage(server);
        const std::wstring previous = folder / L"Old Notavion";
        const std::wstring uninstaller = InstallPreviousVersion(previous);
        const std::wstring target = folder / L"New Notavion";
        testsupport::CommandLog commands;

        auto job = std::make_unique<CDownloadInstaller>(log.Callback(), L"", L"", L"", true, true, true);
        job->Configure(Utils::Utf8ToWide(server.ProductUrl()), previous, uninstaller, target, true, false, true, false,
                       L"zh-CN");
        job->Start();
        ASSERT_TRUE(log.WaitForAnyCode(kJobEnds, kJobLimit));
        const std::wstring package = job->PackagePath();
        job.reset();

        EXPECT_THAT(Milestones(log), ElementsAre(5003, 1001, 1003, 2001, 2003));
        EXPECT_EQ(package, Utils::JoinPath(target, L"__Package_Notavion.exe"));
        EXPECT_FALSE(platform::PathExists(package));
        // The copy ran from a folder made for the job, with _?= set to the
        // old folder, and removed it; the copy and its folder went with the
        // job.
        const std::vector<std::wstring> uninstallers = commands.Of("uninstaller");
        ASSERT_EQ(uninstallers.size(), 1u);
        // The program, quoted as it was started (POSIX notes it unquoted).
        std::wstring copy = uninstallers[0].substr(0, uninstallers[0].find(L" /S "));
        copy.erase(std::remove(copy.begin(), copy.end(), L'"'), copy.end());
        EXPECT_EQ(Utils::FileNameOf(copy), CDownloadInstaller::kUninstallerCopyName);
        const std::wstring copyFolder = Utils::ParentFolder(copy);
        EXPECT_EQ(copyFolder.rfind(Utils::JoinPath(m_Folder / L"temp", L"~CorvelTemp."), 0), 0u) << Utils::WideToUtf8(copy);
        EXPECT_TRUE(copyFolders.insert(copyFolder).second) << "a folder used twice";
        EXPECT_FALSE(platform::PathExists(copyFolder));
        EXPECT_FALSE(platform::PathExists(previous));
        // The package installed into the chosen folder, with the language.
        EXPECT_TRUE(platform::PathExists(Utils::JoinPath(target, L"Notavion.exe")));
        EXPECT_TRUE(platform::PathExists(Utils::JoinPath(target, L"uninst.ep")));
        EXPECT_EQ(FileBytes(Utils::JoinPath(target, L"config.ini")), "[Install]\r\nLanguage=zh-CN\r\n");
        std::vector<std::string> values;
        for (const Status& status : log.Statuses())
            if (status.code >= 3000 && status.code < 4000) values.push_back(testsupport::Show(status));
        const std::string folderText = Utils::WideToUtf8(target);
        EXPECT_THAT(values, ElementsAre("3000 0 " + folderText,
                                        "3001 0 " + Utils::WideToUtf8(Utils::JoinPath(target, L"Notavion.exe")),
                                        "3002 0 " + Utils::WideToUtf8(Utils::JoinPath(target, L"uninst.ep")),
                                        "3003 0 " + Utils::WideToUtf8(Utils::JoinPath(target, L"uninst.ep")),
                                        "3005 2"));
    }
}

// The configuration's type picks the downloader, as the server sees it:
// the single stream probes with HEAD and asks for the whole body, the
// segmented one probes and asks for ranges, the system download asks for
// the body alone. Every type but 2 and 3 is the single stream.
TEST_F(Orchestrator, TheDownloadTypeChoosesTheDownloader) {
    const struct {
        int32_t type;
        const char* kind;
    } cases[] = {{-1, "single"}, {0, "single"}, {1, "single"}, {4, "single"}, {2, "system"}, {3, "segmented"}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.type);
        Config().m_DownloadType = item.type;
        PackageServer server;
        ASSERT_TRUE(server.Started());
        ServePackage(server);
        TempFolder folder;
        StatusLog log;
        auto job = std::make_unique<CDownloadInstaller>(log.Callback(), L"", L"", L"", true, true, true);
        job->Configure(Utils::Utf8ToWide(server.ProductUrl()), L"", L"", folder / L"target", true, true, true, false,
                       L"");
        job->Start();
        ASSERT_TRUE(log.WaitForAnyCode(kJobEnds, kJobLimit));
        job.reset();
        EXPECT_THAT(Milestones(log), ElementsAre(1001, 1003, 2001, 2003));
        bool probed = false;
        bool ranged = false;
        for (const testsupport::PackageRequest& request : server.RequestLog()) {
            probed = probed || request.method == "HEAD";
            ranged = ranged || (request.method == "GET" && request.range.rfind("bytes=0-", 0) == 0);
        }
        EXPECT_EQ(!probed ? "system" : ranged ? "segmented" : "single", std::string(item.kind));
    }
}

TEST_F(Orchestrator, AFailingUninstallerEndsTheJobBeforeTheDownload) {
    PackageServer server;
    ServePackage(server);
    ScenarioFile scenario(testsupport::kUninstallerScenarioVariable, "line Progress=30\nline State=Fail");
    const std::wstring target = m_Folder / L"target";
    RunJob(server, InstallPreviousVersion(m_Folder / L"old"), target);
    EXPECT_THAT(m_Log.Codes(), ElementsAre(5002, 5002, 5005));
    EXPECT_TRUE(server.RequestLog().empty());
    EXPECT_FALSE(platform::PathExists(target));
}

// An uninstaller that cannot be copied (here a folder by that name) is
// reported as missing. (The copy goes into a folder made for the job, so
// no copy an earlier job left can run instead.)
TEST_F(Orchestrator, AnUninstallerThatCannotBeCopiedIsReportedMissing) {
    const std::wstring notAFile = m_Folder / L"uninst.ep";
    ASSERT_TRUE(platform::CreateOneDirectory(notAFile));
    auto job = std::make_unique<CDownloadInstaller>(m_Log.Callback(), L"", L"", L"", true, true, true);
    job->Configure(L"http://127.0.0.1:9/software/465", m_Folder.Path(), notAFile, m_Folder / L"target", true, true,
                   true, false, L"");
    job->Start();
    ASSERT_TRUE(m_Log.WaitForAnyCode(kJobEnds, kJobLimit));
    job.reset();
    EXPECT_THAT(testsupport::Reports(m_Log), ElementsAre("5004 1 可执行卸载文件不存在"));
}

// Only the publisher's own, unchanged package runs: one that is unsigned,
// changed after signing, or signed by anyone else (even by a name that
// merely begins alike, or by a subject that also names the publisher) is
// refused as a failed verification: 1006 saying what failed, with the
// system's code, then the one retry, then 1004; it never runs and is
// deleted.
TEST_F(Orchestrator, RunsOnlyThePublishersOwnPackage) {
    using testsupport::Signing;
    Config().m_DownloadType = 1;
    for (const Signing signing : {Signing::kPublisher, Signing::kUnsigned, Signing::kAltered, Signing::kOtherPublisher,
                                  Signing::kTwoOrganizations, Signing::kStrangerAuthority}) {
        SCOPED_TRACE(static_cast<int>(signing));
        if (!testsupport::SignedProgram::Distinguishable(signing)) continue;
        testsupport::SignedProgram package(L"sample-package", signing);
        PackageServer server;
        ASSERT_TRUE(server.Started());
        server.AddFile(kServedName, package.Bytes());
        StatusLog log;
        const std::wstring target = m_Folder / (L"target" + std::to_wstring(static_cast<int>(signing)));
        auto job = std::make_unique<CDownloadInstaller>(log.Callback(), L"", L"", L"", true, true, true);
        job->Configure(Utils::Utf8ToWide(server.ProductUrl()), L"", L"", target, true, true, true, false, L"");
        job->Start();
        ASSERT_TRUE(log.WaitForAnyCode(kJobEnds, kJobLimit));
        job.reset();
        if (signing == Signing::kPublisher) {
            EXPECT_THAT(Milestones(log), ElementsAre(1001, 1003, 2001, 2003));
            EXPECT_TRUE(platform::PathExists(Utils::JoinPath(target, L"Notavion.exe")));
            continue;
        }
        const std::string refusal = fmt::format("1006 {} curl文件校验失败：{}", package.RefusalCode(),
                                                Utils::WideToUtf8(package.RefusalWords()));
        std::vector<std::string> ends;
        for (const Status& status : log.Statuses())
            if (status.code == 1006 || status.code == 1005 || status.code == 1004) ends.push_back(testsupport::Show(status));
        EXPECT_THAT(ends, ElementsAre(refusal, "1005 0 LibCurl", refusal, "1004 0 LibCurl"));
        EXPECT_THAT(Milestones(log), ElementsAre(1001, 1005, 1001, 1004));
        EXPECT_FALSE(platform::PathExists(Utils::JoinPath(target, L"__Package_Notavion.exe")));
        EXPECT_FALSE(platform::PathExists(Utils::JoinPath(target, L"Notavion.exe")));
    }
}

// The other two downloaders refuse alike: the segmented one retries once,
// the system download does not.
TEST_F(Orchestrator, EveryDownloaderRefusesAnUnsignedPackage) {
    testsupport::SignedProgram package(L"sample-package", testsupport::Signing::kUnsigned);
    const struct {
        int32_t type;
        std::vector<int32_t> milestones;
        const char* note;
    } cases[] = {{2, {1001, 1004}, "URLDownloadToFile文件校验失败：无数字签名"},
                 {3, {1001, 1005, 1001, 1004}, "mtcurl文件校验失败：无数字签名"}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.type);
        Config().m_DownloadType = item.type;
        PackageServer server;
        ASSERT_TRUE(server.Started());
        server.AddFile(kServedName, package.Bytes());
        StatusLog log;
        const std::wstring target = m_Folder / (L"target" + std::to_wstring(item.type));
        auto job = std::make_unique<CDownloadInstaller>(log.Callback(), L"", L"", L"", true, true, true);
        job->Configure(Utils::Utf8ToWide(server.ProductUrl()), L"", L"", target, true, true, true, false, L"");
        job->Start();
        ASSERT_TRUE(log.WaitForAnyCode(kJobEnds, kJobLimit));
        job.reset();
        EXPECT_THAT(Milestones(log), ElementsAreArray(item.milestones));
        std::vector<std::string> notes;
        for (const Status& status : log.Statuses())
            if (status.code == 1006) notes.push_back(Utils::WideToUtf8(status.text));
        EXPECT_EQ(notes, std::vector<std::string>(item.milestones.size() / 2, item.note));
        EXPECT_FALSE(platform::PathExists(Utils::JoinPath(target, L"__Package_Notavion.exe")));
    }
}

// The uninstaller's path comes from the user's registry, which any of the
// user's programs can write: a copy without the publisher's signature
// never runs. The job ends there, the old version stays, nothing is
// downloaded, and the refused copy is gone.
TEST_F(Orchestrator, AnUnsignedUninstallerIsNotRun) {
    testsupport::SignedProgram uninstaller(L"sample-uninstaller", testsupport::Signing::kUnsigned);
    PackageServer server;
    ServePackage(server);
    testsupport::CommandLog commands;
    const std::wstring previous = m_Folder / L"old";
    const std::wstring installed = InstallPreviousVersion(previous);
    ASSERT_TRUE(platform::WriteWholeFile(installed, uninstaller.Bytes()));
    RunJob(server, installed, m_Folder / L"target");
    EXPECT_THAT(testsupport::Reports(m_Log), ElementsAre("5004 3 可执行卸载文件校验失败：无数字签名"));
    EXPECT_TRUE(commands.Of("uninstaller").empty());
    EXPECT_TRUE(server.RequestLog().empty());
    EXPECT_TRUE(platform::PathExists(installed));
}

// The job runs from its start until its last stage has ended: a package
// that reported its result still runs it, until its wait is over.
TEST_F(Orchestrator, RunsUntilItsLastStageHasEnded) {
    const auto saved = install::ChildRun::ExitWaitAfterResult();
    install::ChildRun::SetExitWaitAfterResult(std::chrono::milliseconds(500));
    PackageServer server;
    ServePackage(server);
    testsupport::Gate never;
    ScenarioFile scenario(testsupport::kPackageScenarioVariable,
                          "line State=Success\nwait-for " + Utils::WideToUtf8(never.Path()));
    auto job = std::make_unique<CDownloadInstaller>(m_Log.Callback(), L"", L"", L"", true, true, true);
    EXPECT_FALSE(job->IsRunning());
    job->Configure(Utils::Utf8ToWide(server.ProductUrl()), L"", L"", m_Folder / L"target", true, true, true, false,
                   L"");
    job->Start();
    EXPECT_TRUE(job->IsRunning());
    ASSERT_TRUE(m_Log.WaitForCode(2003, kJobLimit));
    EXPECT_TRUE(job->IsRunning());
    bool ended = false;
    for (int i = 0; i < 400 && !ended; ++i) {
        platform::SleepMilliseconds(50);
        ended = !job->IsRunning();
    }
    EXPECT_TRUE(ended) << "the job still runs long after the package's wait";
    job.reset();
    never.Open();
    install::ChildRun::SetExitWaitAfterResult(saved);
    EXPECT_TRUE(testsupport::WaitUntilEnded(CDownloadInstaller::kPackageName, std::chrono::seconds(30)));
}

// The window hears of 1004 while the package file is still there; it is
// deleted right after.
TEST_F(Orchestrator, AFailedDownloadIsReportedThenThePackageIsDeleted) {
    PackageServer server(L"--fault status:404");
    ServePackage(server);
    const std::wstring target = m_Folder / L"target";
    const std::wstring package = Utils::JoinPath(target, L"__Package_Notavion.exe");
    ASSERT_TRUE(Utils::CreateDirectories(target));
    testsupport::WriteTestFile(package, "left from an earlier try");
    std::atomic<int> presentAtFailure{-1};
    auto job = std::make_unique<CDownloadInstaller>(
        [&](int32_t code, double, const wchar_t*) {
            if (code == 1004) presentAtFailure = platform::PathExists(package) ? 1 : 0;
            m_Log.Callback()(code, 0.0, L"");
        },
        L"", L"", L"", true, true, true);
    job->Configure(Utils::Utf8ToWide(server.ProductUrl()), L"", L"", target, true, true, true, false, L"");
    job->Start();
    ASSERT_TRUE(m_Log.WaitForAnyCode(kJobEnds, kJobLimit));
    job.reset();
    EXPECT_THAT(Milestones(m_Log), ElementsAre(1001, 1004));
    EXPECT_EQ(presentAtFailure, 1);
    EXPECT_FALSE(platform::PathExists(package));
}

// The package's result arrives while the package still runs, and Windows
// keeps a running program's file: the package that outlived its result is
// deleted once it has ended, after success and after failure alike.
TEST_F(Orchestrator, AFinishedInstallationDeletesThePackageOnceItHasEnded) {
    struct Case {
        const char* finalLine;
        std::vector<int32_t> milestones;
        const char* last;
    };
    const Case cases[] = {
        {"line Error=disk full", {1001, 1003, 2001, 2004}, "2004 1000 disk full"},
        {"line State=Success", {1001, 1003, 2001, 2003}, "2003 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finalLine);
        StatusLog log;
        PackageServer server;
        ServePackage(server);
        testsupport::Gate stillRunning;
        ScenarioFile scenario(testsupport::kPackageScenarioVariable,
                              std::string("line Progress=0.5\n") + c.finalLine + "\nwait-for " +
                                  Utils::WideToUtf8(stillRunning.Path()));
        const std::wstring target = m_Folder / L"target";
        auto job = std::make_unique<CDownloadInstaller>(log.Callback(), L"", L"", L"", true, true, true);
        job->Configure(Utils::Utf8ToWide(server.ProductUrl()), L"", L"", target, true, false, true, false, L"");
        job->Start();
        ASSERT_TRUE(log.WaitForAnyCode(kJobEnds, kJobLimit));
        stillRunning.Open();
        job.reset();
        EXPECT_THAT(Milestones(log), ElementsAreArray(c.milestones));
        EXPECT_EQ(testsupport::Show(log.Statuses().back()), c.last);
        EXPECT_FALSE(platform::PathExists(Utils::JoinPath(target, L"__Package_Notavion.exe")));
        EXPECT_TRUE(platform::PathExists(target));
    }
}

// The segmented downloader is chosen by type 3; the folder does not exist
// when 1001 reaches the window, and exists before the first byte lands.
TEST_F(Orchestrator, TypeThreeCreatesTheFolderOnTheFirstCode) {
    Config().m_DownloadType = 3;
    PackageServer server;
    ServePackage(server);
    const std::wstring target = Utils::JoinPath(Utils::JoinPath(m_Folder / L"a", L"b"), L"target");
    std::atomic<int> existedAtStart{-1};
    auto job = std::make_unique<CDownloadInstaller>(
        [&](int32_t code, double value, const wchar_t* text) {
            if (code == 1001) existedAtStart = platform::PathExists(target) ? 1 : 0;
            m_Log.Callback()(code, value, text);
        },
        L"", L"", L"", true, true, true);
    job->Configure(Utils::Utf8ToWide(server.ProductUrl()), L"", L"", target, false, false, false, false, L"");
    job->Start();
    ASSERT_TRUE(m_Log.WaitForAnyCode(kJobEnds, kJobLimit));
    job.reset();
    EXPECT_EQ(existedAtStart, 0);
    EXPECT_THAT(Milestones(m_Log), ElementsAre(1001, 1003, 2001, 2003));
    EXPECT_TRUE(platform::PathExists(Utils::JoinPath(target, L"Notavion.exe")));
}

// Each deletion also removes the package path the previous deletion used,
// so a later job in another folder removes what the first job left.
TEST_F(Orchestrator, ALaterJobInAnotherFolderDeletesTheFirstJobsPackage) {
    PackageServer server(L"--fault status:404");
    ServePackage(server);
    const std::wstring first = m_Folder / L"first";
    const std::wstring second = m_Folder / L"second";
    const std::wstring leftover = Utils::JoinPath(first, L"__Package_Notavion.exe");
    auto job = std::make_unique<CDownloadInstaller>(m_Log.Callback(), L"", L"", L"", true, true, true);
    job->Configure(Utils::Utf8ToWide(server.ProductUrl()), L"", L"", first, true, true, true, false, L"");
    job->Start();
    // The window hears 1004 before the job deletes its package: a file at
    // the package path shows when that deletion has happened, so that the
    // next start cannot overtake it.
    ASSERT_TRUE(Utils::CreateDirectories(first));
    testsupport::WriteTestFile(leftover, "marker");
    ASSERT_TRUE(m_Log.WaitForCode(1004, kJobLimit));
    for (int i = 0; i < 200 && platform::PathExists(leftover); ++i) platform::SleepMilliseconds(10);
    ASSERT_FALSE(platform::PathExists(leftover));
    // What an interrupted download left in the first folder.
    testsupport::WriteTestFile(leftover, "partial");
    job->Configure(Utils::Utf8ToWide(server.ProductUrl()), L"", L"", second, true, true, true, false, L"");
    job->Start();
    ASSERT_TRUE(m_Log.WaitForCode(1004, kJobLimit, 2));
    job.reset();
    EXPECT_FALSE(platform::PathExists(leftover));
}

// With m_InsNew the uninstaller waits until the product has ended; the
// wait does not hold up the caller: Start returns while the product runs.
TEST_F(Orchestrator, TheUninstallerWaitsForTheRunningProductWithoutBlockingTheCaller) {
    Config().m_InsNew = true;
    PackageServer server;
    ServePackage(server);
    ScenarioFile scenario(testsupport::kUninstallerScenarioVariable, "line State=Fail");
    testsupport::HeldProgram product(CDownloadInstaller::kProductProcessName);
    auto running = StartProduct(product);
    ASSERT_NE(IsProcessRunning(CDownloadInstaller::kProductProcessName), 0u);

    auto job = std::make_unique<CDownloadInstaller>(m_Log.Callback(), L"", L"", L"", true, true, true);
    job->Configure(Utils::Utf8ToWide(server.ProductUrl()), L"", InstallPreviousVersion(m_Folder / L"old"),
                   m_Folder / L"target", true, true, true, false, L"");
    EXPECT_TRUE(product.EndsBeforeRelease([&] { job->Start(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(m_Log.WaitForCode(5002, kJobLimit));
    // The product had ended when the uninstaller began.
    EXPECT_TRUE(running->WaitForExit(0));
    ASSERT_TRUE(m_Log.WaitForAnyCode(kJobEnds, kJobLimit));
    job.reset();
    running->Close();
    EXPECT_THAT(m_Log.Codes(), ElementsAre(5002, 5005));
}

// Going away while the wait goes on ends the wait and starts nothing: the
// job is gone while the product still runs.
TEST_F(Orchestrator, GoingAwayWhileWaitingForTheProductStartsNothing) {
    Config().m_InsNew = true;
    testsupport::HeldProgram product(CDownloadInstaller::kProductProcessName);
    auto running = StartProduct(product);
    ASSERT_NE(IsProcessRunning(CDownloadInstaller::kProductProcessName), 0u);

    auto job = std::make_unique<CDownloadInstaller>(m_Log.Callback(), L"", L"", L"", true, true, true);
    job->Configure(L"http://127.0.0.1:9/software/465", L"", InstallPreviousVersion(m_Folder / L"old"),
                   m_Folder / L"target", true, true, true, false, L"");
    job->Start();
    EXPECT_TRUE(product.EndsBeforeRelease([&] { job.reset(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(m_Log.Statuses().empty());
    running->WaitForExit(-1);
    running->Close();
}

// The job goes away while a receiver is between passing a code on and
// taking its step (the window's callback holds it there until the
// destruction has begun, and a little longer each round): the step is not
// taken. No restart after 1005 through a downloader being released, no
// package started after 1003 during the shutdown.
TEST_F(Orchestrator, GoingAwayWhileAStageEndsStartsNoOtherStage) {
    Config().m_DownloadType = 1;
    PackageServer rejecting(L"--fault product=wrong-digest");
    ASSERT_TRUE(rejecting.Started());
    ServePackage(rejecting);
    PackageServer serving;
    ASSERT_TRUE(serving.Started());
    ServePackage(serving);
    const struct {
        PackageServer* server;
        int32_t held;  // the code whose step meets the destruction
    } cases[] = {{&rejecting, DownloadCode::kRetryAsked}, {&serving, DownloadCode::kComplete}};
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& item : cases) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", held at " << item.held);
            std::atomic<bool> reached{false};
            std::atomic<bool> leaving{false};
            StatusLog log;
            StatusCallback relay = log.Callback();
            auto job = std::make_unique<CDownloadInstaller>(
                [&](int32_t code, double value, const wchar_t* text) {
                    relay(code, value, text);
                    if (code != item.held) return;
                    reached = true;
                    while (!leaving) platform::SleepMilliseconds(1);
                    platform::SleepMilliseconds(static_cast<uint32_t>(round));
                },
                L"", L"", L"", true, true, true);
            job->Configure(Utils::Utf8ToWide(item.server->ProductUrl()), L"", L"", m_Folder / L"target", true, true,
                           true, false, L"");
            job->Start();
            for (int waited = 0; !reached && waited < 60000; waited += 10) platform::SleepMilliseconds(10);
            ASSERT_TRUE(reached);
            leaving = true;
            job.reset();
            const std::vector<int32_t> codes = log.AllCodes();
            EXPECT_EQ(std::count(codes.begin(), codes.end(), DownloadCode::kBegins), 1);
            EXPECT_EQ(std::count(codes.begin(), codes.end(), 2001), 0);
        }
    }
}

constexpr const wchar_t* kTypeVariable = L"NOTAVION_TEST_DOWNLOAD_TYPE";
constexpr const wchar_t* kServerOptionsVariable = L"NOTAVION_TEST_SERVER_OPTIONS";

// One job with the type and server faults the environment names; its
// codes in order as a trace line of their own.
// One job run to its end inside a child role, with the downloader type and
// a package server with options; its milestones, or nothing when it did not
// end in time.
std::optional<std::vector<int32_t>> RunJobInChild(int32_t downloadType, const std::wstring& serverOptions) {
    InstallerConfig::Instance().m_DownloadType = downloadType;
    TempFolder folder;
    PackageServer server(serverOptions);
    server.AddFile(kServedName, FileBytes(testsupport::CompanionProgram(L"sample-package")));
    StatusLog log;
    CDownloadInstaller job(log.Callback(), L"", L"", L"", true, true, true);
    job.Configure(Utils::Utf8ToWide(server.ProductUrl()), L"", L"", folder / L"target", true, true, true, false, L"");
    job.Start();
    if (!log.WaitForAnyCode(kJobEnds, kJobLimit)) return std::nullopt;
    return Milestones(log);
}

CHILD_ROLE("orchestrator-retry") {
    const auto milestones = RunJobInChild(std::stoi(platform::ReadEnvironmentVariable(kTypeVariable)),
                                          platform::ReadEnvironmentVariable(kServerOptionsVariable));
    if (!milestones) return 2;
    std::wstring codes;
    for (const int32_t code : *milestones) codes += L" " + std::to_wstring(code);
    UTILS_LOG(L"codes%s\r\n", codes);
    return 0;
}

// 1005 from either libcurl downloader, through the orchestrator: a digest
// that does not match (single stream) or a part that keeps failing
// (segmented). The receiver traces the retry and the downloader begins
// again; the second failure is final.
TEST_F(Orchestrator, ARetryAskedByADownloaderStartsItAgain) {
    const struct {
        const char* type;
        const wchar_t* options;
        const char* codes;
    } cases[] = {
        {"1", L"--fault product=wrong-digest", "codes 1001 1005 1001 1004"},
        {"3", L"--fault GET,package=status:503", "codes 1001 1005 1001 1004"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.type);
        platform::WriteEnvironmentVariable(kTypeVariable, Utils::Utf8ToWide(item.type));
        platform::WriteEnvironmentVariable(kServerOptionsVariable, item.options);
        const std::string trace = testsupport::CaptureChildTrace("orchestrator-retry");
        platform::WriteEnvironmentVariable(kTypeVariable, L"");
        platform::WriteEnvironmentVariable(kServerOptionsVariable, L"");
        std::vector<std::string> steps;
        const std::regex line(R"(\(CDownloadInstaller::OnDownloadStatus\)<\d+>: ([A-Z_]+)\r\n)");
        for (auto it = std::sregex_iterator(trace.begin(), trace.end(), line); it != std::sregex_iterator(); ++it)
            if ((*it)[1].str() != "DL_CODE_PROGRESS") steps.push_back((*it)[1].str());
        EXPECT_THAT(steps, ElementsAre("DL_CODE_START", "DL_CODE_RETRY", "DL_CODE_START", "DL_CODE_FAIL")) << trace;
        EXPECT_NE(trace.find(item.codes), std::string::npos) << trace;
    }
}

CHILD_ROLE("orchestrator-chain") {
    if (!RunJobInChild(3, L"")) return 2;
    return 0;
}

// The receivers trace their steps under their own names. The package
// runner's worker starts while the download receiver is still tracing, so
// each receiver's lines are compared in their own order.
TEST_F(Orchestrator, TracesEachStepUnderItsReceiver) {
    const std::string trace = testsupport::CaptureChildTrace("orchestrator-chain");
    const std::regex line(R"(\(CDownloadInstaller::([A-Za-z]+)\)<\d+>: ([A-Z_]+(=\d+)?)\r\n)");
    std::map<std::string, std::vector<std::string>> steps;
    for (auto it = std::sregex_iterator(trace.begin(), trace.end(), line); it != std::sregex_iterator(); ++it)
        if ((*it)[2].str() != "DL_CODE_PROGRESS") steps[(*it)[1].str()].push_back((*it)[2].str());
    EXPECT_THAT(steps["Start"], ElementsAre("DL_TYPE=3")) << trace;
    EXPECT_THAT(steps["OnDownloadStatus"], ElementsAre("DL_CODE_START", "DOWNLOAD_SUCCESS", "DL_CODE_SUCCESS")) << trace;
    EXPECT_THAT(steps["OnPackageStatus"], ElementsAre("IST_CODE_START", "INSTALL_SUCCESS")) << trace;
}

}  // namespace
