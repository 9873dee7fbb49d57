// Every way an installation cannot start or ends early, through the real
// main window: what the user is told, which page stays, whether the window
// closes, and what is reported. Where the system cannot be made to fail
// here (the network check, the free space) the window is given the answer;
// everything else fails for real (programs running, folders, the package
// server, the stand-in uninstaller).
#include "MainWindowFixture.h"
#include "ui/windows/WindowTexts.h"

#include "support/SignedPrograms.h"

#include "install/CDownloadInstaller.h"
#include "install/RunnerFixture.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "ui/toolkit/controls/CEditUI.h"
#include "ui/toolkit/window/ControlOperations.h"
#include "utils/Path.h"
#include "utils/Registry.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <string>

namespace testsupport {
namespace {

class MainWindowFailure : public MainWindowTest {
protected:
    // The dialogs shown since the window opened, by skin and text.
    std::vector<std::pair<std::wstring, std::wstring>> Dialogs() const {
        std::vector<std::pair<std::wstring, std::wstring>> shown;
        for (const ShownDialog& dialog : m_Dialogs.Shown()) shown.emplace_back(dialog.skinFile, dialog.text);
        return shown;
    }
    bool InstallButtonEnabled() const {
        const toolkit::CControlUI* button = m_Window->FindControl(L"customeInstallBtn");
        return button && button->IsEnabled();
    }
    // Page 1 with folder typed in, then "立即安装" of that page.
    void InstallIntoTypedFolder(const std::wstring& folder) {
        ASSERT_TRUE(Click(L"customeBtn"));
        auto* edit = toolkit::FindControl<toolkit::CEditUI>(*m_Window, L"installDirEdit");
        ASSERT_NE(edit, nullptr);
        edit->SetTextFromUser(folder);
        ASSERT_TRUE(Click(L"customeInstallBtn"));
        m_Host->Pump();
    }
    // An installed previous version; the start-up question about it is
    // answered "install again", which starts the installation there.
    void OpenOverAnInstallation() {
        RecordInstalled(m_Root / L"Installed");
        m_Dialogs.Plan(DialogAnswer::kOk);
        Open();
        ASSERT_TRUE(m_Window->HasExistingInstallation());
    }
    // The window gone, and the installation records with it, for the next
    // case of a table.
    void CloseAndForget() {
        m_Host.reset();
        m_Window.reset();
        for (const wchar_t* value : {L"InstallPath", L"UnInstallEp"})
            platform::DeleteRegistryValue(Utils::kProductRegistryKey, value);
    }
};

TEST_F(MainWindowFailure, AProgramOfTheProductRunningStopsTheInstallation) {
    struct Case {
        const wchar_t* running;
        bool existing;  // an installed previous version was found
        bool closes;
    };
    const Case cases[] = {
        {CMainWnd::kUninstallerCopyExe, false, false},
        {CMainWnd::kUninstallerCopyExe, true, true},
        {CMainWnd::kProductExe, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Utils::WideToUtf8(c.running) << (c.existing ? " over an installation" : ""));
        RunningProduct running(c.running);
        const size_t before = m_Dialogs.Shown().size();
        if (c.existing) {
            // Start-up asks about the installation; "install again" starts.
            OpenOverAnInstallation();
        } else {
            Open();
            EXPECT_FALSE(m_Window->StartInstall(m_Root / L"Target", true, true));
        }
        m_Host->Pump();
        ASSERT_FALSE(m_Dialogs.Shown().empty());
        const ShownDialog& shown = m_Dialogs.Shown().back();
        EXPECT_EQ(m_Dialogs.Shown().size(), before + (c.existing ? 2u : 1u));
        EXPECT_EQ(shown.skinFile, L"MessageBox1Wnd.xml");
        EXPECT_EQ(shown.text, WindowTexts::kProductRunning.builtIn);
        EXPECT_EQ(shown.caption, WindowTexts::kTipCaption.builtIn);
        EXPECT_EQ(m_Host->Closed(), c.closes);
        EXPECT_EQ(m_Window->CurrentPage(), CMainWnd::kWelcomePage);
        EXPECT_TRUE(m_Window->PackagePath().empty()) << "no job started";
        CloseAndForget();
    }
}

TEST_F(MainWindowFailure, AFolderThatCannotBeMadeIsAnInvalidPath) {
    // A file stands where a folder of the path must be made.
    ASSERT_TRUE(platform::WriteWholeFile(m_Root / L"taken", "x"));
    Open();
    InstallIntoTypedFolder(Utils::JoinPath(m_Root / L"taken", L"Notavion"));
    EXPECT_THAT(Dialogs(), testing::ElementsAre(testing::Pair(L"MessageBox2Wnd.xml", L"无效路径")));
    EXPECT_EQ(m_Dialogs.Shown().at(0).caption, WindowTexts::kTipCaption.builtIn);
    EXPECT_EQ(m_Window->CurrentPage(), CMainWnd::kCustomPage);
    EXPECT_TRUE(InstallButtonEnabled());
}

TEST_F(MainWindowFailure, LessThanAGibibyteFreeSaysSoAndInstallsNothing) {
    // The product's skin has no language file, so no text 104 either.
    std::wstring asked;
    Open();
    m_Window->SetFreeSpaceQuery([&](const std::wstring& folder) {
        asked = folder;
        return 0.99;
    });
    InstallIntoTypedFolder(m_Root / L"Small");
    EXPECT_THAT(Dialogs(), testing::ElementsAre(testing::Pair(L"MessageBox2Wnd.xml", WindowTexts::kLowSpace.builtIn)));
    EXPECT_EQ(asked, Utils::JoinPath(m_Root / L"Small", L"Notavion"));
    EXPECT_EQ(m_Window->CurrentPage(), CMainWnd::kCustomPage);
    EXPECT_TRUE(InstallButtonEnabled());
    EXPECT_TRUE(m_Window->PackagePath().empty()) << "no job started";
    EXPECT_EQ(RegistryValue(L"InstallPath"), L"");
}

TEST_F(MainWindowFailure, TheNetworkChecksAnswerDecides) {
    struct Case {
        uint32_t answer;  // the packed network value
        bool installs;
    };
    // 0x10000 and above: a poor network. 0: no network service answered,
    // which is no reason to stop.
    const Case cases[] = {{0x10000, false}, {0x00FF0000, false}, {0, true}, {0xFFFF, true}};
    Config().m_IsCheckNet = true;
    ServePackage();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << std::hex << c.answer);
        Open();
        std::atomic<int> checks{0};
        m_Window->SetNetworkCheck([&] {
            ++checks;
            return c.answer;
        });
        const size_t before = m_Dialogs.Shown().size();
        ASSERT_TRUE(m_Window->StartInstall(m_Root / L"Net", true, true));
        if (c.installs) {
            EXPECT_TRUE(WaitForPage(CMainWnd::kFinishedPage));
            EXPECT_EQ(m_Dialogs.Shown().size(), before);
            EXPECT_EQ(RegistryValue(L"InstallPath"), m_Root / L"Net");
        } else {
            ASSERT_TRUE(PumpUntil([&] { return m_Dialogs.Shown().size() > before; }));
            m_Host->Pump();
            EXPECT_EQ(m_Dialogs.Shown().back().text, L"当前网络环境较差，请在网络通畅时进行安装");
            EXPECT_EQ(m_Dialogs.Shown().back().skinFile, L"MessageBox2Wnd.xml");
            EXPECT_EQ(m_Window->CurrentPage(), CMainWnd::kWelcomePage);
            EXPECT_TRUE(InstallButtonEnabled());
            EXPECT_TRUE(m_Window->PackagePath().empty()) << "no job started";
        }
        EXPECT_EQ(checks.load(), 1);
        CloseAndForget();
    }
}

TEST_F(MainWindowFailure, TheDownloadFailuresDialogOverAnInstallation) {
    // No package on the server: the download fails for good.
    struct Case {
        DialogAnswer answer;
        bool closes;
    };
    // "稍后再试" leaves; the dialog's own close button only goes back.
    const Case cases[] = {{DialogAnswer::kCancel, true}, {DialogAnswer::kCloseButton, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << static_cast<int>(c.answer));
        OpenOverAnInstallation();
        m_Dialogs.Plan(c.answer);
        ASSERT_TRUE(PumpUntil([&] { return m_Dialogs.AllPlannedUsed() || m_Host->Closed(); }, 120000));
        m_Host->Pump();
        EXPECT_EQ(m_Dialogs.Shown().back().skinFile, L"NetworkTipWnd.xml");
        EXPECT_EQ(m_Host->Closed(), c.closes);
        EXPECT_EQ(m_Window->CurrentPage(), CMainWnd::kWelcomePage);
        CloseAndForget();
    }
}

TEST_F(MainWindowFailure, APreviousVersionThatCannotBeRemovedEndsTheInstaller) {
    struct Case {
        const char* name;
        Signing uninstaller;
        const char* scenario;  // the stand-in uninstaller's
    };
    const Case cases[] = {
        {"5004: its copy refused", Signing::kUnsigned, "uninstall\n"},
        {"5005: it failed", Signing::kPublisher, "line State=Fail\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignedProgram uninstaller(L"sample-uninstaller", c.uninstaller);
        ScenarioFile scenario(kUninstallerScenarioVariable, c.scenario);
        RecordInstalled(m_Root / L"Installed");
        ASSERT_TRUE(platform::WriteWholeFile(Utils::JoinPath(m_Root / L"Installed", L"uninst.ep"), uninstaller.Bytes()));
        m_Dialogs.Plan(DialogAnswer::kOk);
        const size_t before = m_Dialogs.Shown().size();
        Open();
        ASSERT_TRUE(PumpUntil([&] { return m_Host->Closed(); }, 60000));
        ASSERT_EQ(m_Dialogs.Shown().size(), before + 2);
        EXPECT_EQ(m_Dialogs.Shown().back().text, WindowTexts::kProductRunning.builtIn);
        EXPECT_EQ(m_Window->CurrentPage(), CMainWnd::kWelcomePage);
        // Nothing was downloaded in its place.
        EXPECT_FALSE(platform::PathExists(Utils::JoinPath(m_Root / L"Installed", CDownloadInstaller::kPackageName)));
        CloseAndForget();
    }
}

TEST_F(MainWindowFailure, ADownloadCheckMessageIsReportedAndShowsNothing) {
    StartAnalytics();
    Open();
    Post(1006, 3, L"下载器文件md5校验失败");
    EXPECT_TRUE(m_Dialogs.Shown().empty());
    EXPECT_EQ(m_Window->CurrentPage(), CMainWnd::kWelcomePage);
    m_Host.reset();
    m_Window.reset();
    const std::vector<CollectedEvent> events = StopAnalytics();
    const auto failure = std::find_if(events.begin(), events.end(),
                                      [](const CollectedEvent& e) { return e.name == "下载失败原因"; });
    ASSERT_NE(failure, events.end());
    EXPECT_EQ(failure->reason, ":1.code=3；2.msg=下载器文件md5校验失败");
}

TEST_F(MainWindowFailure, APackageFolderThatCannotBeWrittenIsReportedAsSuch) {
    // Where the package must be written stands a folder with a file in it:
    // the download cannot write it, and the report's probe cannot either.
    const std::wstring folder = m_Root / L"Blocked";
    const std::wstring package = Utils::JoinPath(folder, CDownloadInstaller::kPackageName);
    ASSERT_TRUE(Utils::CreateDirectories(package));
    ASSERT_TRUE(platform::WriteWholeFile(Utils::JoinPath(package, L"keep"), "x"));
    ServePackage();
    StartAnalytics();
    Open();
    m_Window->SetNetworkCheck([] { return 0x0101u; });
    m_Dialogs.Plan(DialogAnswer::kCancel);
    ASSERT_TRUE(m_Window->StartInstall(folder, true, true));
    m_Host->Pump();
    EXPECT_EQ(m_Window->PackagePath(), package);
    ASSERT_TRUE(PumpUntil([&] { return m_Dialogs.AllPlannedUsed(); }, 120000));
    EXPECT_EQ(m_Dialogs.Shown().back().skinFile, L"NetworkTipWnd.xml");
    m_Host.reset();
    m_Window.reset();
    const std::vector<CollectedEvent> events = StopAnalytics();
    const auto failure = std::find_if(events.begin(), events.end(), [](const CollectedEvent& e) {
        return e.name == "下载失败原因" && e.reason.rfind("1.code=", 0) == 0;
    });
    ASSERT_NE(failure, events.end());
    EXPECT_THAT(failure->reason, testing::HasSubstr("4.缓存读写权限=无权限"));
    EXPECT_THAT(failure->reason, testing::EndsWith("5.服务器连接状态code=257"));
}

TEST_F(MainWindowFailure, AnEndTheWindowsQueueRefusedStillReachesTheWindow) {
    // No package on the server: the download fails for good, and the
    // queue refuses that news once, as a full queue would.
    std::atomic<int> refused{0};
    Open();
    m_Host->RefuseCrossThreadPosts([&](const host::HeadlessHost::Message& message) {
        if (message.message != kInstallStatusMessage) return false;
        const auto* record = reinterpret_cast<const StatusRecord*>(message.lParam);
        return record->code == 1004 && refused.fetch_add(1) == 0;
    });
    m_Dialogs.Plan(DialogAnswer::kCancel);
    ASSERT_TRUE(m_Window->StartInstall(m_Root / L"Refused", true, true));
    m_Host->Pump();
    ASSERT_EQ(m_Window->CurrentPage(), CMainWnd::kInstallingPage);
    // The window looks for a kept end on its timer, which runs on the
    // host's clock.
    EXPECT_TRUE(PumpUntil(
        [&] {
            m_Host->Advance(CMainWnd::kPendingStatusLookMs);
            return m_Dialogs.AllPlannedUsed();
        },
        120000));
    EXPECT_EQ(refused.load(), 1);
    EXPECT_EQ(m_Dialogs.ShownSkins(), std::vector<std::wstring>{L"NetworkTipWnd.xml"});
    EXPECT_EQ(m_Window->CurrentPage(), CMainWnd::kWelcomePage);
    m_Host->RefuseCrossThreadPosts(nullptr);
}

}  // namespace
}  // namespace testsupport
