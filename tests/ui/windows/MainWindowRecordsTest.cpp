// The main window with an installation on the machine, the install records
// and settings files, and the failure reports.
#include "MainWindowFixture.h"

#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/Thread.h"
#include "ui/toolkit/controls/CEditUI.h"
#include "utils/Path.h"
#include "utils/Registry.h"
#include "utils/SystemInfo.h"

#include <gmock/gmock.h>

#include <regex>

namespace testsupport {
namespace {

using testing::ElementsAre;

// RecordInstalled runs in SetUp, before any test's Open, so every test here starts with
// m_Installed on record as an installation.
class ExistingInstallation : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        RecordInstalled(m_Installed);
    }
    const std::wstring m_Installed = m_Root / L"Installed";
};

TEST_F(ExistingInstallation, IsOfferedTheNewVersionAndInstallsItThereOnYes) {
    ServePackage();
    // OK on the InstalledPathTipWnd question goes straight on to install into the recorded folder.
    // The run ends on the finished page with the registry's InstallPath unchanged.
    m_Dialogs.Plan(DialogAnswer::kOk);
    Open();
    EXPECT_TRUE(m_Window->HasExistingInstallation());
    EXPECT_EQ(m_Dialogs.ShownSkins(), std::vector<std::wstring>{L"InstalledPathTipWnd.xml"});
    ASSERT_TRUE(WaitForPage(CMainWnd::kFinishedPage));
    EXPECT_EQ(m_Window->ChosenInstallFolder(), m_Installed);
    EXPECT_EQ(RegistryValue(L"InstallPath"), m_Installed);
}

TEST_F(ExistingInstallation, OpenProductStartsTheInstalledOneAndCloses) {
    // Cancel on the question launches the installed Notavion.exe, with the install folder as
    // working folder and a normal show, and then closes. The host is pumped first so any work
    // queued by the answer has run.
    m_Dialogs.Plan(DialogAnswer::kCancel);
    Open();
    m_Host->Pump();
    ASSERT_EQ(m_ShellRequests.size(), 1u);
    EXPECT_EQ(m_ShellRequests[0].target, m_Installed + L"\\Notavion.exe");
    EXPECT_EQ(m_ShellRequests[0].folder, m_Installed);
    EXPECT_EQ(m_ShellRequests[0].show, platform::ShowCommand::kNormal);
    EXPECT_TRUE(m_Host->Closed());
}

TEST_F(ExistingInstallation, TheQuestionsCloseButtonQuits) {
    m_Dialogs.Plan(DialogAnswer::kCloseButton);
    Open();
    m_Host->Pump();
    EXPECT_TRUE(m_Host->Closed());
    EXPECT_TRUE(m_ShellRequests.empty());
}

TEST_F(ExistingInstallation, InsNewInstallsAtOnceEvenWhileTheProductRuns) {
    ServePackage();
    RunningProduct product;
    // With m_InsNew set, neither the question nor the running-product report appears. The recorded
    // folder is chosen, and installation starts.
    Config().m_InsNew = true;
    Open();
    EXPECT_TRUE(m_Dialogs.Shown().empty());
    EXPECT_EQ(m_Window->ChosenInstallFolder(), m_Installed);
    EXPECT_TRUE(WaitForPage(CMainWnd::kInstallingPage));
}

TEST_F(ExistingInstallation, ARunningProductIsReportedAndTheWindowCloses) {
    // Without m_InsNew, a running product is only reported through MessageBox1Wnd, and the window
    // closes without asking anything else.
    RunningProduct product;
    Open();
    m_Host->Pump();
    ASSERT_EQ(m_Dialogs.Shown().size(), 1u);
    EXPECT_EQ(m_Dialogs.Shown()[0].skinFile, L"MessageBox1Wnd.xml");
    EXPECT_EQ(m_Dialogs.Shown()[0].text, L"安装程序检测到Notavion\r\n正在运行，请退出程序后再安装");
    EXPECT_EQ(m_Dialogs.Shown()[0].caption, L"温馨提示");
    EXPECT_TRUE(m_Host->Closed());
}

TEST_F(MainWindowTest, ARecordedFolderThatIsGoneIsNoInstallation) {
    ASSERT_TRUE(Utils::WriteRegString(L"InstallPath", m_Root / L"Gone"));
    Open();
    EXPECT_FALSE(m_Window->HasExistingInstallation());
    EXPECT_TRUE(m_Dialogs.Shown().empty());
    // A recorded folder that no longer exists is not an installation. Its uninstaller path is
    // still remembered, built by joining the recorded folder with uninst.ep.
    EXPECT_EQ(m_Window->RememberedUninstallerPath(), Utils::JoinPath(m_Root / L"Gone", L"uninst.ep"));
}

// A folder recorded relative to where an earlier installer was started
// names nothing: neither it nor the uninstaller beside it is remembered.
TEST_F(MainWindowTest, ARecordedFolderThatIsNotFromARootIsNoInstallation) {
    ASSERT_TRUE(Utils::WriteRegString(L"InstallPath", Utils::JoinPath(L"Apps", L"Notavion")));
    ASSERT_TRUE(Utils::WriteRegString(L"UnInstallEp", Utils::JoinPath(Utils::JoinPath(L"Apps", L"Notavion"), L"uninst.ep")));
    Open();
    EXPECT_FALSE(m_Window->HasExistingInstallation());
    EXPECT_EQ(m_Window->RememberedInstallFolder(), L"");
    EXPECT_EQ(m_Window->RememberedUninstallerPath(), L"");
}

TEST_F(MainWindowTest, TheDefaultFolderComesFromTheRecordsOnlyWithTheirUninstaller) {
    const std::wstring installed = m_Root / L"Installed";
    ASSERT_TRUE(Utils::CreateDirectories(installed));
    ASSERT_TRUE(Utils::WriteRegString(L"InstallPath", installed));
    Open();
    // Without its uninstaller file the rules give the folder.
    EXPECT_NE(m_Window->GetDefaultInstallFolder(), installed);
    EXPECT_EQ(Utils::FileNameOf(m_Window->GetDefaultInstallFolder()), L"Notavion");
    ASSERT_TRUE(platform::WriteWholeFile(Utils::JoinPath(installed, L"uninst.ep"), "x"));
    EXPECT_EQ(m_Window->GetDefaultInstallFolder(), installed);
}

TEST_F(MainWindowTest, TheFieldNamesTheDefaultFolderInAnyLetterCase) {
    Open();
    const std::wstring defaultFolder = m_Window->GetDefaultInstallFolder();
    std::wstring shouted = defaultFolder;
    // Only ASCII a–z are upper-cased, which is enough to test a case-insensitive match on the
    // default folder.
    for (wchar_t& c : shouted)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    auto* edit = toolkit::FindControl<toolkit::CEditUI>(*m_Window, L"installDirEdit");
    edit->SetTextFromUser(shouted);
    EXPECT_TRUE(m_Window->IsDefaultInstallFolder(shouted));
    // The upper-cased entry is recognised as the default folder, and the default folder itself is
    // returned. Any other folder gets Notavion appended, e.g. m_Root/Apps becomes
    // m_Root/Apps/Notavion.
    EXPECT_EQ(m_Window->GetChosenInstallFolder(), defaultFolder);
    edit->SetTextFromUser(m_Root / L"Apps");
    EXPECT_EQ(m_Window->GetChosenInstallFolder(), Utils::JoinPath(m_Root / L"Apps", L"Notavion"));
    // Forward slashes become the system's separator.
    if (platform::kPathSeparator == L'\\') {
        edit->SetTextFromUser(L"D:/Apps");
        EXPECT_EQ(m_Window->GetChosenInstallFolder(), L"D:\\Apps\\Notavion");
    }
}

TEST_F(MainWindowTest, OnlyALowerCaseFalseLetsTheSameFolderBeOverwritten) {
    const std::wstring installed = m_Root / L"Installed";
    RecordInstalled(installed);
    // The close-button answer closes the window, as in TheQuestionsCloseButtonQuits, but the
    // window object stays alive to be queried.
    m_Dialogs.Plan(DialogAnswer::kCloseButton);
    Open();
    const std::wstring settings = Utils::JoinPath(installed, L"set.ini");
    EXPECT_FALSE(m_Window->MayOverrideWithoutUninstall(installed)) << "no set.ini reads as true";
    struct Case {
        const wchar_t* value;
        bool mayOverride;
    };
    // Only the exact lower-case value false allows overwriting. FALSE and true both refuse, so the
    // comparison is case-sensitive.
    for (const Case& c : {Case{L"false", true}, Case{L"FALSE", false}, Case{L"true", false}}) {
        ASSERT_TRUE(platform::WriteProfileEntry(L"Uninstall", L"IsOverride", c.value, settings));
        EXPECT_EQ(m_Window->MayOverrideWithoutUninstall(installed), c.mayOverride) << c.value;
    }
    // Another folder is never overwritten so.
    EXPECT_FALSE(m_Window->MayOverrideWithoutUninstall(m_Root / L"Other"));
}

TEST_F(MainWindowTest, EachInstallationGetsANewDeviceId) {
    Open();
    // Posting 3000 with the target path gives WriteSettingsFiles a folder. The folder is created
    // before the first write, and each of the two writes produces a fresh 32-character DeviceID,
    // read back with a 260-character limit.
    Post(3000, 0, m_Root / L"Target");
    ASSERT_TRUE(Utils::CreateDirectories(m_Root / L"Target"));
    const std::wstring settings = Utils::JoinPath(m_Root / L"Target", L"set.ini");
    m_Window->WriteSettingsFiles();
    const std::wstring first = platform::ReadProfileString(L"Install", L"DeviceID", L"", settings, 260);
    m_Window->WriteSettingsFiles();
    const std::wstring second = platform::ReadProfileString(L"Install", L"DeviceID", L"", settings, 260);
    EXPECT_EQ(first.size(), 32u);
    EXPECT_NE(first, second);
}

TEST_F(MainWindowTest, NoSettingsFileIsWrittenBeforeAFolderIsChosen) {
    Open();
    m_Window->WriteSettingsFiles();
    // With no folder chosen, no set.ini appears in the current directory and no CorvelData folder
    // appears under appdata.
    EXPECT_FALSE(platform::PathExists(L"set.ini"));
    EXPECT_FALSE(platform::PathExists(Utils::JoinPath(m_Root / L"appdata", L"CorvelData")));
}

TEST_F(MainWindowTest, SavingKeepsTheOldUninstallerWhenTheNewOneIsMissing) {
    ASSERT_TRUE(Utils::WriteRegString(L"UnInstallEp", L"C:\\Old\\uninst.ep"));
    Open();
    const std::wstring target = m_Root / L"Target";
    ASSERT_TRUE(Utils::CreateDirectories(target));
    Post(3000, 0, target);
    // The first save records the new InstallPath but keeps the old UnInstallEp, because Target has
    // no uninst.ep yet. Once that file exists, the next save replaces UnInstallEp with its path.
    m_Window->SaveInstallRecords();
    EXPECT_EQ(RegistryValue(L"InstallPath"), target);
    EXPECT_EQ(RegistryValue(L"UnInstallEp"), L"C:\\Old\\uninst.ep");
    ASSERT_TRUE(platform::WriteWholeFile(Utils::JoinPath(target, L"uninst.ep"), "x"));
    m_Window->SaveInstallRecords();
    EXPECT_EQ(RegistryValue(L"UnInstallEp"), Utils::JoinPath(target, L"uninst.ep"));
}

TEST_F(MainWindowTest, FailureReasonsCarryTheTruncatedCodeAndTheMessage) {
    StartAnalytics();
    Open();
    // A true flag files the reason as 下载失败原因 and false as 安装失败原因. Codes are cut toward zero, so
    // 2.9 becomes 2 and -7.5 becomes -7.
    m_Window->ReportFailureReason(3, L"", false);
    m_Window->ReportFailureReason(2.9, L"curl文件md5校验失败", true);
    m_Window->ReportFailureReason(-7.5, std::wstring(300, L'长'), false);
    // No job has run: no package path, no access.
    m_Window->ReportDownloadFailure(28, L"");
    // The host and window are destroyed before StopAnalytics collects the events. Four events are
    // expected: three reasons and one download failure.
    m_Host.reset();
    m_Window.reset();
    std::vector<CollectedEvent> events = StopAnalytics();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].name, "安装失败原因");
    EXPECT_EQ(events[0].reason, ":1.code=3；2.msg=");
    EXPECT_EQ(events[1].name, "下载失败原因");
    EXPECT_EQ(events[1].reason, ":1.code=2；2.msg=curl文件md5校验失败");
    // Cut at 200 characters.
    const std::wstring cut = Utils::Utf8ToWide(events[2].reason);
    // The prefix ":1.code=-7；2.msg=" takes 17 characters, so 183 of the 300 长 characters remain
    // within the 200-character limit.
    EXPECT_EQ(cut.size(), 200u);
    EXPECT_EQ(cut.substr(0, 18), L":1.code=-7；2.msg=长");
    EXPECT_EQ(events[3].name, "下载失败原因");
    // Unlike the reasons, the download failure has no leading colon. It adds the cache disk's free
    // size in G with two decimals, the access check, and the server's connection code.
    EXPECT_TRUE(std::regex_match(events[3].reason, std::regex("1\\.code=28；2\\.msg=；3\\.缓存磁盘容量=\\d+\\.\\d\\dG；"
                                                              "4\\.缓存读写权限=无权限；5\\.服务器连接状态code=\\d+")))
        << events[3].reason;
}

}  // namespace
}  // namespace testsupport
