// Whole installations through the main window: clicks by control name,
// the real orchestrator downloading the stand-in package from the package
// server and running it, the records it leaves and the analytics events
// the collector receives.
#include "MainWindowFixture.h"

#include "install/CDownloadInstaller.h"
#include "install/RunnerFixture.h"

#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "ui/toolkit/controls/COptionUI.h"
#include "ui/toolkit/controls/CEditUI.h"
#include "utils/Path.h"
#include "utils/SystemInfo.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <regex>

namespace testsupport {
namespace {

using testing::ElementsAre;

// Events without the ones other parts of the program send (start-up's).
std::vector<std::string> Names(const std::vector<CollectedEvent>& events) {
    std::vector<std::string> names;
    for (const CollectedEvent& event : events) names.push_back(event.event + ":" + event.name);
    return names;
}

std::wstring Profile(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    return platform::ReadProfileString(section, key, L"", file, 260);
}

void Untick(CMainWnd& window, const wchar_t* name) {
    auto* control = window.FindControl(name);
    ASSERT_NE(control, nullptr) << name;
    toolkit::As<toolkit::COptionUI>(control)->Selected(false, true);
}

TEST_F(MainWindowTest, InstallNowDownloadsInstallsRecordsAndReports) {
    ServePackage();
    StartAnalytics();
    Open();
    ASSERT_TRUE(Click(L"defaultInstallBtn"));
    ASSERT_TRUE(WaitForPage(CMainWnd::kInstallingPage));
    // The bar rises while the page shows.
    std::vector<int> seen;
    ASSERT_TRUE(PumpUntil([&] {
        if (seen.empty() || seen.back() != ProgressValue()) seen.push_back(ProgressValue());
        return m_Window->CurrentPage() == CMainWnd::kFinishedPage;
    }));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << testing::PrintToString(seen);
    EXPECT_EQ(ProgressValue(), 100);
    EXPECT_TRUE(m_Dialogs.Shown().empty());

    const std::wstring folder = m_Window->ChosenInstallFolder();
    EXPECT_TRUE(platform::PathExists(Utils::JoinPath(folder, L"Notavion.exe")));
    EXPECT_EQ(RegistryValue(L"InstallPath"), folder);
    EXPECT_EQ(RegistryValue(L"UnInstallEp"), Utils::JoinPath(folder, L"uninst.ep"));
    const std::wstring settings = Utils::JoinPath(folder, L"set.ini");
    EXPECT_EQ(Profile(settings, L"Install", L"AppName"), L"Notavion");
    EXPECT_EQ(Profile(settings, L"Install", L"APPStore"), Utils::FileNameOf(platform::GetModulePath()));
    EXPECT_EQ(Profile(settings, L"Install", L"DeviceID").size(), 32u);
    const std::wstring analytics = Utils::JoinPath(m_Root / L"appdata", L"CorvelData");
    const std::wstring analyticsSettings = Utils::JoinPath(Utils::JoinPath(analytics, L"Notavion"), L"CVAnalytics.ini");
    EXPECT_EQ(Profile(settings, L"Install", L"CVAnalyticsIni"), analyticsSettings);
    EXPECT_TRUE(std::regex_match(Utils::WideToUtf8(Profile(analyticsSettings, L"Init", L"UpdateTime")),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
    // The package is gone once it has ended.
    EXPECT_TRUE(PumpUntil([&] { return !platform::PathExists(m_Window->PackagePath()); }, 10000));

    m_Host.reset();
    m_Window.reset();
    EXPECT_THAT(Names(StopAnalytics()),
                ElementsAre("CvEventClick:立即安装", "CvEventView:安装中", "CvEventTask:下载器启动",
                            "CvEventTask:开始下载大包", "CvEventTask:大包下载完毕", "CvEventTask:安装成功"));
}

TEST_F(MainWindowTest, CustomInstallGoesIntoTheTypedFolderWithTheCheckBoxesAsSet) {
    ServePackage();
    ScenarioFile scenario(kPackageScenarioVariable, "options\ninstall\n");
    Open();
    ASSERT_TRUE(Click(L"customeBtn"));
    // The user types the folder into the field; on Windows with forward
    // slashes ("C:/Users/…/Apps"), which become backslashes.
    std::wstring typed = m_Root / L"Apps";
    if (platform::kPathSeparator == L'\\') std::replace(typed.begin(), typed.end(), L'\\', L'/');
    auto* edit = m_Window->FindControl(L"installDirEdit");
    ASSERT_NE(edit, nullptr);
    toolkit::As<toolkit::CEditUI>(edit)->SetTextFromUser(typed);
    Untick(*m_Window, L"createDSCb");
    Untick(*m_Window, L"createQSCb");
    ASSERT_TRUE(Click(L"customeInstallBtn"));
    ASSERT_TRUE(WaitForPage(CMainWnd::kFinishedPage));

    const std::wstring folder = Utils::JoinPath(m_Root / L"Apps", L"Notavion");
    std::vector<std::wstring> messages;
    for (const ShownDialog& shown : m_Dialogs.Shown()) {
        EXPECT_EQ(shown.skinFile, L"MessageBox1Wnd.xml");
        EXPECT_EQ(shown.caption, L"消息");
        messages.push_back(shown.text);
    }
    EXPECT_THAT(messages, testing::IsSupersetOf({std::wstring(L"dsc=false"), std::wstring(L"ssc=false"),
                                                 L"instdir=" + folder}));
    EXPECT_EQ(RegistryValue(L"InstallPath"), folder);
    EXPECT_TRUE(platform::PathExists(Utils::JoinPath(folder, L"Notavion.exe")));
}

// The typed folder must be given from a root: an empty field ("Notavion")
// or a relative one ("Apps\Notavion") would be made relative to wherever
// the installer was started, recorded so, and handed to the package; a
// folder so long that the package's path would pass the system's limit
// would fail the download as if the network had. Each is refused as an
// invalid path, and nothing happens. A folder from a root is taken in its
// full form: ".." resolved, no trailing separator.
TEST_F(MainWindowTest, ATypedFolderIsTakenInItsFullFormOrRefused) {
    ServePackage();
    Open();
    ASSERT_TRUE(Click(L"customeBtn"));
    auto* edit = toolkit::FindControl<toolkit::CEditUI>(*m_Window, L"installDirEdit");
    const std::wstring separator(1, platform::kPathSeparator);
    for (const std::wstring& typed : {std::wstring(), std::wstring(L"Apps"),
                                      m_Root / std::wstring(CDownloadInstaller::kMaxInstallDirChars, L'a')}) {
        SCOPED_TRACE(Utils::WideToUtf8(typed));
        const size_t shown = m_Dialogs.Shown().size();
        edit->SetTextFromUser(typed);
        EXPECT_FALSE(m_Window->StartInstall(m_Window->GetChosenInstallFolder(), true, true));
        ASSERT_EQ(m_Dialogs.Shown().size(), shown + 1);
        EXPECT_EQ(m_Dialogs.Shown().back().skinFile, L"MessageBox2Wnd.xml");
        EXPECT_EQ(m_Dialogs.Shown().back().text, L"无效路径");
        EXPECT_EQ(m_Window->CurrentPage(), CMainWnd::kCustomPage);
    }
    EXPECT_TRUE(m_Server.RequestLog().empty());
    EXPECT_FALSE(platform::PathExists(Utils::JoinPath(L"Apps", L"Notavion")));

    edit->SetTextFromUser(m_Root / (L"x" + separator + L".." + separator + L"Apps" + separator));
    ASSERT_TRUE(Click(L"customeInstallBtn"));
    ASSERT_TRUE(WaitForPage(CMainWnd::kFinishedPage));
    const std::wstring folder = Utils::JoinPath(m_Root / L"Apps", L"Notavion");
    EXPECT_EQ(RegistryValue(L"InstallPath"), folder);
    EXPECT_TRUE(platform::PathExists(Utils::JoinPath(folder, L"Notavion.exe")));
}

TEST_F(MainWindowTest, RetryAfterADownloadFailureReusesThePageOneChoices) {
    // No package on the server at first: the download fails for good.
    ScenarioFile scenario(kPackageScenarioVariable, "options\ninstall\n");
    StartAnalytics();
    Open();
    ASSERT_TRUE(Click(L"customeBtn"));
    toolkit::FindControl<toolkit::CEditUI>(*m_Window, L"installDirEdit")
        ->SetTextFromUser(m_Root / L"Retry");
    Untick(*m_Window, L"createQSCb");
    // Another program says the downloader started: reported once for all.
    m_Host->PostMessage(kDownloaderStartedMessage, 0, 0);
    m_Dialogs.Plan(DialogAnswer::kOk, [&] { ServePackage(); });
    ASSERT_TRUE(Click(L"customeInstallBtn"));
    ASSERT_TRUE(WaitForPage(CMainWnd::kFinishedPage, 120000));
    m_Host->PostMessage(kDownloaderStartedMessage, 0, 0);
    m_Host->Pump();

    const std::wstring folder = Utils::JoinPath(m_Root / L"Retry", L"Notavion");
    std::vector<std::wstring> texts;
    for (const ShownDialog& shown : m_Dialogs.Shown()) texts.push_back(shown.text);
    ASSERT_FALSE(m_Dialogs.Shown().empty());
    EXPECT_EQ(m_Dialogs.Shown()[0].skinFile, L"NetworkTipWnd.xml");
    EXPECT_THAT(texts, testing::IsSupersetOf({std::wstring(L"dsc=true"), std::wstring(L"ssc=false"),
                                              L"instdir=" + folder}));
    EXPECT_EQ(RegistryValue(L"InstallPath"), folder);

    m_Host.reset();
    m_Window.reset();
    const std::vector<CollectedEvent> events = StopAnalytics();
    const auto named = [&](const std::string& name) {
        return std::count_if(events.begin(), events.end(), [&](const CollectedEvent& e) { return e.name == name; });
    };
    EXPECT_EQ(named("下载器启动"), 1);
    EXPECT_EQ(named("开始下载大包"), 2);
    EXPECT_EQ(named("安装成功"), 1);
    // The long diagnostic text of the failure.
    const auto failure = std::find_if(events.begin(), events.end(),
                                      [](const CollectedEvent& e) {
                                          return e.name == "下载失败原因" && e.reason.rfind("1.code=", 0) == 0;
                                      });
    ASSERT_NE(failure, events.end());
    EXPECT_TRUE(std::regex_match(failure->reason,
                                 std::regex("1\\.code=-?\\d+；2\\.msg=LibCurl；3\\.缓存磁盘容量=\\d+\\.\\d\\dG；"
                                            "4\\.缓存读写权限=可读；5\\.服务器连接状态code=\\d+")))
        << failure->reason;
}

TEST_F(MainWindowTest, LaterAfterADownloadFailureKeepsAFreshInstallerOpenOnItsStartPage) {
    Open();
    m_Dialogs.Plan(DialogAnswer::kCancel);
    ASSERT_TRUE(Click(L"defaultInstallBtn"));
    ASSERT_TRUE(PumpUntil([&] { return !m_Dialogs.Shown().empty(); }, 120000));
    m_Host->Pump();
    EXPECT_EQ(m_Dialogs.ShownSkins(), std::vector<std::wstring>{L"NetworkTipWnd.xml"});
    EXPECT_EQ(m_Window->CurrentPage(), CMainWnd::kWelcomePage);
    EXPECT_FALSE(m_Host->Closed());
}

TEST_F(MainWindowTest, TheNetworkCheckRunsBesideTheWindowAndASecondStartWaitsForTheFirst) {
    Config().m_IsCheckNet = true;
    ServePackage();
    Open();
    // The first check answers only once the test lets it; a window that
    // waited for its check would never let it.
    std::promise<void> letFirstAnswer;
    std::shared_future<void> firstMayAnswer = letFirstAnswer.get_future().share();
    std::mutex lock;
    std::vector<std::string> events;
    const auto note = [&](std::string event) {
        std::lock_guard<std::mutex> hold(lock);
        events.push_back(std::move(event));
    };
    std::atomic<int> checks{0};
    m_Window->SetNetworkCheck([&]() -> uint32_t {
        const int check = ++checks;
        note("check " + std::to_string(check) + " begins");
        // Bounded, so that a window that waits fails instead of hanging.
        if (check == 1 && firstMayAnswer.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
            note("check 1 gave up waiting");
        note("check " + std::to_string(check) + " ends");
        return 0;
    });
    ASSERT_TRUE(m_Window->StartInstall(m_Root / L"One", true, true));
    note("first start returned");
    letFirstAnswer.set_value();
    ASSERT_TRUE(m_Window->StartInstall(m_Root / L"Two", true, true));
    note("second start returned");
    // Both checks said go: one installation ran, into the last folder.
    ASSERT_TRUE(WaitForPage(CMainWnd::kFinishedPage));
    EXPECT_EQ(RegistryValue(L"InstallPath"), m_Root / L"Two");
    m_Host.reset();
    m_Window.reset();
    std::lock_guard<std::mutex> hold(lock);
    const auto at = [&](const std::string& event) {
        return std::find(events.begin(), events.end(), event) - events.begin();
    };
    EXPECT_EQ(std::count(events.begin(), events.end(), "check 1 gave up waiting"), 0);
    EXPECT_LT(at("first start returned"), at("check 1 ends"));
    EXPECT_LT(at("check 1 ends"), at("check 2 begins"));
    EXPECT_LT(at("check 2 begins"), static_cast<std::ptrdiff_t>(events.size()));
}

}  // namespace
}  // namespace testsupport
