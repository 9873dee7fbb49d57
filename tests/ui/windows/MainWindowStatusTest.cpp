// The main window's handling of each status report, posted as the
// orchestrator's callback posts it: the progress shown, failures, the
// package's values and the finish.
#include "MainWindowFixture.h"
#include "ui/windows/WindowTexts.h"

#include "support/ChildRole.h"

#include "platform/FileSystem.h"
#include "platform/Thread.h"
#include "ui/toolkit/controls/CControlUI.h"
#include "ui/toolkit/window/ControlOperations.h"
#include "utils/Path.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>

namespace testsupport {
namespace {

// Fixture for status reports: each test starts with the main window already open, and reports go
// in through Post exactly as the orchestrator's callback would deliver them.
class MainWindowStatus : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Open();
    }
    // The window on the installing page, as after "install" (without a
    // job: the reports come from the test).
    void ShowInstalling() {
        ASSERT_TRUE(toolkit::ShowTabPage(m_Window->FindControl(L"mainTabLt"), CMainWnd::kInstallingPage, true));
        m_Host->Pump();
        ASSERT_EQ(m_Window->CurrentPage(), CMainWnd::kInstallingPage);
    }
    // A new window, as a new start of the installer finds it.
    void Reopen() {
        // m_Host is released before m_Window, and Open then builds both again, so no value or page
        // from the earlier window carries over.
        m_Host.reset();
        m_Window.reset();
        Open();
    }
};

// The bar splits at 70: a download report of 0.5 shows 0.5 × 0.7 × 100 = 35, and each package
// report of 0.0 moves it on by a step until it stays at 98.
TEST_F(MainWindowStatus, ProgressFollowsTheDownloadThenThePackage) {
    Post(1001);
    Post(1002, 0.5);
    EXPECT_EQ(ProgressValue(), 35);
    EXPECT_EQ(Text(L"progressLb"), L"正在安装中:35%，请稍候...");
    std::vector<int> percents;
    for (int i = 0; i < 8; ++i) {
        Post(2002, 0.0);
        percents.push_back(ProgressValue());
    }
    EXPECT_EQ(percents, (std::vector<int>{74, 78, 83, 88, 92, 97, 98, 98}));
    EXPECT_EQ(Text(L"progressLb"), L"正在安装中:98%，请稍候...");
}

// 59 seconds here plus 2 seconds below make just over a minute; the report at 59 seconds still
// gets the short text, and only the next report asks for patience.
TEST_F(MainWindowStatus, ADownloadPastAMinuteAsksForPatienceAtTheNextReport) {
    Post(1001);
    m_Host->Advance(59000);
    Post(1002, 0.3);
    EXPECT_EQ(Text(L"progressLb"), L"正在安装中:21%，请稍候...");
    m_Host->Advance(2000);
    Post(1002, 0.4);
    // 0.4 × 0.7 × 100 is 27.999… in double precision.
    EXPECT_EQ(Text(L"progressLb"), L"正在安装中:27%，请耐心等待...");
}

TEST_F(MainWindowStatus, ASkinsOwnFormatIsUsedAndAHostileOneFallsBack) {
    auto* label = m_Window->FindControl(L"progressLb");
    ASSERT_NE(label, nullptr);
    struct Case {
        const wchar_t* format;
        const wchar_t* text;
    };
    const Case cases[] = {
        {L"Installing… %d%%", L"Installing… 35%"},
        {L"%s%s%n%d", L"正在安装中:35%，请稍候..."},
        {L"%d%d", L"正在安装中:35%，请稍候..."},
        {L"%1000000d", L"正在安装中:35%，请稍候..."},
    };
    for (const Case& c : cases) {
        // The label's userdata attribute carries the skin's format. The first case is used as
        // written; the other three take a string, a write-back, two integers or a huge width, and
        // must fall back to the built-in text.
        label->SetAttribute(L"userdata", c.format);
        Post(1002, 0.5);
        EXPECT_EQ(Text(L"progressLb"), c.text);
        EXPECT_EQ(ProgressValue(), 35);
    }
}

TEST_F(MainWindowStatus, AnInstallationFailureResetsTheBarOnlyFromSeventyOn) {
    struct Case {
        double download;  // the bar before the failure: download share
        int shown;
        bool reset;
    };
    // 0.86 × 70 = 60.2 shows 60, below 70, so the bar and label are kept; 1.0 shows exactly 70, so
    // the failure resets both to 0.
    const Case cases[] = {{0.86, 60, false}, {1.0, 70, true}};
    for (const Case& c : cases) {
        ShowInstalling();
        Post(1002, c.download);
        ASSERT_EQ(ProgressValue(), c.shown);
        const std::wstring before = Text(L"progressLb");
        Post(2004, 3, L"");
        EXPECT_EQ(ProgressValue(), c.reset ? 0 : c.shown);
        EXPECT_EQ(Text(L"progressLb"), c.reset ? L"正在安装中:0%，请稍候..." : before);
        EXPECT_EQ(m_Window->CurrentPage(), CMainWnd::kWelcomePage);
    }
    // At 80 percent, from the package's share.
    ShowInstalling();
    // The package share takes the 70 to 100 range: 70 + 0.34 × 30 = 80.2, which shows as 80.
    Post(2002, 0.34);
    ASSERT_EQ(ProgressValue(), 80);
    Post(2004, 1, L"磁盘已满");
    EXPECT_EQ(ProgressValue(), 0);
    EXPECT_EQ(Text(L"progressLb"), L"正在安装中:0%，请稍候...");
    const auto& shown = m_Dialogs.Shown();
    // The two failures in the loop above each showed a dialog, so this one is the third. An empty
    // reason gives the generic "安装失败" text, while a given reason appears as the dialog's own text.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].skinFile, L"MessageBox2Wnd.xml");
    EXPECT_EQ(shown[0].text, L"安装失败");
    EXPECT_EQ(shown[0].caption, L"温馨提示");
    EXPECT_EQ(shown[2].text, L"磁盘已满");
}

TEST_F(MainWindowStatus, ThePackagesFigureShowsAtMostAHundredPercent) {
    // Packages report fractions, some percentages, some no number at all.
    struct Case {
        double reported;
        int percent;
    };
    const Case cases[] = {
        {0.5, 85}, {1, 100}, {12.5, 100}, {30, 100}, {std::nan(""), 74}, {-3, 74},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reported " << c.reported);
        Reopen();
        ShowInstalling();
        Post(2002, c.reported);
        EXPECT_EQ(ProgressValue(), c.percent);
        EXPECT_EQ(Text(L"progressLb"), L"正在安装中:" + std::to_wstring(c.percent) + L"%，请稍候...");
        // The next report goes on from what is shown.
        Post(2002, 0.0);
        // Starting from a clamped 100, a further step must not push the figure past 100.
        EXPECT_LE(ProgressValue(), 100);
    }
    // A download that reports more than all of it.
    Reopen();
    ShowInstalling();
    // 3.0 × 70 = 210 is clamped, so the label reads 100 rather than an overflowing figure.
    Post(1002, 3.0);
    EXPECT_EQ(Text(L"progressLb"), L"正在安装中:100%，请稍候...");
}

TEST_F(MainWindowStatus, EachAttemptsPackageShareStartsFromNothing) {
    ShowInstalling();
    Post(2002, 0.9);
    // 70 + 0.9 × 30 = 97. After this failure the next attempt must not carry on from 0.9.
    ASSERT_EQ(ProgressValue(), 97);
    Post(2004, 1, L"磁盘已满");
    ASSERT_EQ(m_Window->CurrentPage(), CMainWnd::kWelcomePage);
    // The second attempt's first report shows where a first report does.
    ShowInstalling();
    Post(1002, 1.0);
    Post(2002, 0.0);
    // 74 is the first 0.0 step from an empty package share. If the earlier 0.9 had been kept, the
    // bar would show a higher figure.
    EXPECT_EQ(ProgressValue(), 74);
    EXPECT_EQ(Text(L"progressLb"), L"正在安装中:74%，请稍候...");
}

TEST_F(MainWindowStatus, TheHiddenAnimationNeitherRepaintsNorKeepsATimer) {
    const toolkit::CControlUI* animation = m_Window->FindControl(L"progressAnLb");
    ASSERT_NE(animation, nullptr);
    ShowInstalling();
    // The first render draws the page as it stands, so the second render's repainted area holds
    // only what changed during the 200 ms between them.
    m_Host->Render();
    // On the installing page it turns.
    m_Host->Advance(200);
    m_Host->Render();
    EXPECT_FALSE(m_Host->Repainted().Intersect(animation->GetPos()).IsEmpty());
    const size_t timersWhileShown = m_Host->RunningTimers();
    EXPECT_GT(timersWhileShown, 0u);

    // A failure brings the window back to the welcome page.
    Post(2004, 1, L"");
    ASSERT_EQ(m_Window->CurrentPage(), CMainWnd::kWelcomePage);
    m_Host->Render();
    m_Host->Advance(1000);
    m_Host->Render();
    EXPECT_TRUE(m_Host->Repainted().IsEmpty()) << "repainted " << m_Host->Repainted().left << ","
                                               << m_Host->Repainted().top << " " << m_Host->Repainted().Width()
                                               << "x" << m_Host->Repainted().Height();
    // Once the page is hidden, the animation must drop at least one timer it held while shown.
    EXPECT_LT(m_Host->RunningTimers(), timersWhileShown);

    // Shown again, it turns again.
    ShowInstalling();
    m_Host->Render();
    m_Host->Advance(200);
    m_Host->Render();
    EXPECT_FALSE(m_Host->Repainted().Intersect(animation->GetPos()).IsEmpty());
}

TEST_F(MainWindowStatus, ADoubleClickOnStartStartsTheProductOnce) {
    TempFolder folder;
    // A two-byte wchar_t means Windows, where the product needs the .exe name.
    const std::wstring exe = folder / (sizeof(wchar_t) == 2 ? L"Notavion.exe" : L"Notavion");
    ASSERT_TRUE(platform::CopyOneFile(CompanionProgram(L"demo-product"), exe));
    // 3001 gives the product's path, 3005 style 2 means start only from the button, and 2003
    // finishes the install.
    Post(3001, 0, exe);
    Post(3005, 2);
    Post(2003);
    ASSERT_EQ(m_Window->CurrentPage(), CMainWnd::kFinishedPage);
    // The second click of a double click waits in the queue; starting the
    // product lets the queue through before it opens the program.
    constexpr uint32_t kSecondClick = toolkit::kWmUser + 77;
    int secondClicks = 0;
    m_Host->SetMessageHandler([&](const host::HeadlessHost::Message& message) {
        if (message.message != kSecondClick) return false;
        ++secondClicks;
        Click(L"openProduceBtn");
        return true;
    });
    // Posted before the first click, so it is already waiting when StartProduct drains the queue;
    // the handler then clicks a second time.
    m_Host->PostMessage(kSecondClick, 0, 0);
    ASSERT_TRUE(Click(L"openProduceBtn"));
    m_Host->Pump();
    EXPECT_EQ(secondClicks, 1);
    // Two clicks reach the button but the window starts the product once and closes.
    EXPECT_EQ(m_ShellRequests.size(), 1u);
    EXPECT_TRUE(m_Host->Closed());
    m_Host->SetMessageHandler(nullptr);
    // The program really ran (and has let go of its folder).
    const std::wstring launched = folder / L"launched.txt";
    // Waits at most 200 × 25 ms, five seconds, for the launched program to write its file.
    for (int i = 0; i < 200 && !platform::PathExists(launched); ++i) platform::SleepMilliseconds(25);
    EXPECT_TRUE(platform::PathExists(launched));
}

TEST_F(MainWindowStatus, TheStartupStyleDecidesWhenTheProductStarts) {
    struct Case {
        int style;
        bool atFinish;    // started when the finished page shows
        bool fromButton;  // started by "立即体验"
    };
    // Style 0 never starts the product, 1 starts it when the finished page shows, and 2 starts it
    // only from the button.
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        m_ShellRequests.clear();
        Reopen();
        TempFolder folder;
        const std::wstring exe = folder / (sizeof(wchar_t) == 2 ? L"Notavion.exe" : L"Notavion");
        ASSERT_TRUE(platform::CopyOneFile(CompanionProgram(L"demo-product"), exe));
        Post(3001, 0, exe);
        Post(3005, c.style);
        Post(2003);
        EXPECT_EQ(m_ShellRequests.size(), c.atFinish ? 1u : 0u);
        ASSERT_TRUE(Click(L"openProduceBtn"));
        EXPECT_TRUE(m_Host->Closed());
        EXPECT_EQ(m_ShellRequests.size(), c.atFinish || c.fromButton ? 1u : 0u);
        if (!m_ShellRequests.empty()) {
            EXPECT_EQ(m_ShellRequests[0].target, exe);
            // The request carries no working folder, only the program's path.
            EXPECT_EQ(m_ShellRequests[0].folder, L"");
            // The program really ran.
            const std::wstring launched = folder / L"launched.txt";
            for (int i = 0; i < 200 && !platform::PathExists(launched); ++i) platform::SleepMilliseconds(25);
            EXPECT_TRUE(platform::PathExists(launched));
        }
    }
}

TEST_F(MainWindowStatus, AStartUrlOpensOnlyWhenLongerThanFiveCharacters) {
    // "http:" is exactly five characters and opens nothing; "http:/x" has seven and opens.
    for (const wchar_t* url : {L"http:", L"http:/x"}) {
        m_ShellRequests.clear();
        Post(3004, 0, url);
        Post(3005, 1);
        m_Window->StartProduct();
        EXPECT_EQ(m_ShellRequests.size(), std::wstring(url).size() > 5 ? 1u : 0u) << url;
    }
    // The only request came from the second URL, and it opens maximized.
    EXPECT_EQ(m_ShellRequests.at(0).show, platform::ShowCommand::kMaximized);
}

TEST_F(MainWindowStatus, ThePackagesValuesAreKeptAsTheyCome) {
    Post(3000, 0, L"D:\\Elsewhere");
    EXPECT_EQ(m_Window->ChosenInstallFolder(), L"D:\\Elsewhere");
    // Values are truncated toward zero: -1.9 becomes -1 and 2.7 becomes 2. 2^32 + 5 wraps to 5,
    // which implies a 32-bit unsigned delay.
    Post(3007, -1.9);
    EXPECT_EQ(m_Window->TopShowDelay(), -1);
    Post(3008, 4294967296.0 + 5);
    EXPECT_EQ(m_Window->FinishCloseDelay(), 5);
    Post(3005, 2.7);
    EXPECT_EQ(m_Window->StartupStyle(), 2);
    // 3009 shows its text in MessageBox1Wnd.xml under the caption "消息", with no answer expected.
    Post(3009, 0, L"请重启计算机");
    ASSERT_EQ(m_Dialogs.Shown().size(), 1u);
    EXPECT_EQ(m_Dialogs.Shown()[0].skinFile, L"MessageBox1Wnd.xml");
    EXPECT_EQ(m_Dialogs.Shown()[0].text, L"请重启计算机");
    EXPECT_EQ(m_Dialogs.Shown()[0].caption, L"消息");
}

TEST_F(MainWindowStatus, AFailedUninstallerTellsTheUserAndGoesBack) {
    ShowInstalling();
    // 5005 reports a failed uninstaller. The user sees the product-running text, the window
    // returns to the welcome page and stays open.
    Post(5005);
    ASSERT_EQ(m_Dialogs.Shown().size(), 1u);
    EXPECT_EQ(m_Dialogs.Shown()[0].text, WindowTexts::kProductRunning.builtIn);
    EXPECT_EQ(m_Window->CurrentPage(), CMainWnd::kWelcomePage);
    EXPECT_FALSE(m_Host->Closed());
}

}  // namespace
}  // namespace testsupport
