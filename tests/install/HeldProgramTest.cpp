// Between a program's check and its start nobody can change it (Windows;
// POSIX has no sharing modes): the package from its downloader's verdict
// until it starts, the uninstaller's copy from its runner's check until it
// starts. Each test tries to write, replace and delete the file at the
// moment the window hears that it is about to start.
#include "install/CDownloadInstaller.h"
#include "install/UnInstaller.h"

#include "install/RunnerFixture.h"
#include "support/PackageServer.h"

#include "config/InstallerConfig.h"
#include "platform/FileSystem.h"
#include "utils/Path.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <set>

namespace {

using testing::ElementsAre;
using testsupport::Milestones;
using testsupport::PackageServer;
using testsupport::Reports;
using testsupport::ScenarioFile;
using testsupport::Status;
using testsupport::StatusLog;

constexpr auto kLimit = std::chrono::seconds(120);

class HeldProgram : public testing::Test {
protected:
    void SetUp() override { m_SavedType = InstallerConfig::Instance().m_DownloadType; }
    void TearDown() override { InstallerConfig::Instance().m_DownloadType = m_SavedType; }

    static void ServePackage(PackageServer& server) {
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(testsupport::CompanionProgram(L"sample-package"), bytes));
        server.AddFile("NotavionSetup.exe", bytes);
    }

    testsupport::TempFolder m_Folder;
    int32_t m_SavedType = 1;
};

// Between the package's check and its start nobody can change it: the
// window hears of 1003 just before the package starts, and at that moment
// the file can be neither written, replaced nor deleted. What runs is the
// package that was checked.
TEST_F(HeldProgram, ThePackageCannotBeChangedBetweenItsCheckAndItsStart) {
    for (int32_t type : {1, 2, 3}) {
        SCOPED_TRACE(type);
        InstallerConfig::Instance().m_DownloadType = type;
        PackageServer server;
        ServePackage(server);
        StatusLog log;
        const std::wstring target = m_Folder / (L"target" + std::to_wstring(type));
        const std::wstring package = Utils::JoinPath(target, L"__Package_Notavion.exe");
        const std::wstring impostor = m_Folder / L"impostor.exe";
        ASSERT_TRUE(platform::CopyOneFile(testsupport::CompanionProgram(L"demo-product"), impostor));
        std::atomic<int> changed{-1};
        auto job = std::make_unique<CDownloadInstaller>(
            [&](int32_t code, double value, const wchar_t* text) {
                if (code == 1003)
                    changed = platform::WriteWholeFile(package, "changed") ||
                                      platform::ReplaceFileWith(impostor, package) || platform::DeleteOneFile(package)
                                  ? 1
                                  : 0;
                log.Callback()(code, value, text);
            },
            L"", L"", L"", true, true, true);
        job->Configure(Utils::Utf8ToWide(server.ProductUrl()), L"", L"", target, true, true, true, false, L"");
        job->Start();
        ASSERT_TRUE(log.WaitForAnyCode({2003, 2004, 1004}, kLimit));
        job.reset();
        EXPECT_EQ(changed, 0);
        EXPECT_THAT(Milestones(log), ElementsAre(1001, 1003, 2001, 2003));
        EXPECT_TRUE(platform::PathExists(Utils::JoinPath(target, L"Notavion.exe")));
    }
}

// Between the copy's check and its start nobody can change it: when the
// runner reports that it begins (5002), the copy can be neither written,
// replaced nor deleted, and what runs is what was checked.
TEST_F(HeldProgram, TheUninstallersCopyCannotBeChangedBetweenItsCheckAndItsStart) {
    const std::wstring copy = m_Folder / L"Notavion_un_asa.exe";
    ASSERT_TRUE(platform::CopyOneFile(testsupport::CompanionProgram(L"sample-uninstaller"), copy));
    const std::wstring impostor = m_Folder / L"impostor.exe";
    ASSERT_TRUE(platform::CopyOneFile(testsupport::CompanionProgram(L"demo-product"), impostor));
    ScenarioFile file(testsupport::kUninstallerScenarioVariable, "line State=Success");
    StatusLog log;
    std::atomic<int> changed{-1};
    {
        UnInstaller uninstaller(
            [&](int32_t code, double value, const wchar_t* text) {
                if (code == 5002 && changed < 0)
                    changed = platform::WriteWholeFile(copy, "changed") || platform::ReplaceFileWith(impostor, copy) ||
                                      platform::DeleteOneFile(copy)
                                  ? 1
                                  : 0;
                log.Callback()(code, value, text);
            },
            copy, L"C:\\Apps");
        uninstaller.Start();
        ASSERT_TRUE(log.WaitForAnyCode({5003, 5004, 5005}, kLimit));
    }
    EXPECT_EQ(changed, 0);
    EXPECT_THAT(Reports(log), ElementsAre("5002 0", "5003 0"));
}

}  // namespace
