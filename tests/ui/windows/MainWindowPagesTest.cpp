// The main window's start-up, pages and closing on the headless host with
// the product's skin.
#include "MainWindowFixture.h"

#include "ui/toolkit/controls/CControlUI.h"
#include "ui/toolkit/controls/COptionUI.h"
#include "ui/toolkit/window/ControlOperations.h"

#include "platform/FileSystem.h"
#include "utils/Text.h"

namespace testsupport {
namespace {

// Gives the winCtn control's background image file, or an empty string when the skin has no
// winCtn. A missing control then fails the comparison instead of crashing the test.
std::wstring Background(const CMainWnd& window) {
    const toolkit::CControlUI* control = window.FindControl(L"winCtn");
    return control ? control->GetBkImage().file : L"";
}

// A control that cannot be found counts as hidden, so a renamed control makes the positive checks
// fail rather than dereference null.
bool Visible(const CMainWnd& window, const wchar_t* name) {
    const toolkit::CControlUI* control = window.FindControl(name);
    return control && control->IsVisibleOnScreen();
}

TEST_F(MainWindowTest, AFreshStartShowsTheWelcomePageWithTheDefaultFolderReady) {
    Open();
    EXPECT_EQ(m_Window->CurrentPage(), CMainWnd::kWelcomePage);
    EXPECT_EQ(Background(*m_Window), L"res\\mainWnd\\bg1.png");
    EXPECT_FALSE(Visible(*m_Window, L"backBtn"));
    EXPECT_EQ(Text(L"installDirEdit"), m_Window->GetDefaultInstallFolder());
    // The headless host records the icon it was given and how often the window asked to be
    // centred. Start-up centres exactly once.
    EXPECT_EQ(m_Host->IconId(), 145);
    EXPECT_EQ(m_Host->CenterCount(), 1u);
    EXPECT_FALSE(m_Window->HasExistingInstallation());
    EXPECT_TRUE(m_Dialogs.Shown().empty());
}

// Each switch to the custom page and back is checked on the background file, on the back button's
// visibility, and on the title group shown with it.
TEST_F(MainWindowTest, WelcomeAndCustomPagesSwapBackgroundsAndTheBackButton) {
    Open();
    ASSERT_TRUE(Click(L"customeBtn"));
    EXPECT_EQ(m_Window->CurrentPage(), CMainWnd::kCustomPage);
    EXPECT_EQ(Background(*m_Window), L"res\\mainWnd\\bg2.png");
    EXPECT_TRUE(Visible(*m_Window, L"backBtn"));
    EXPECT_TRUE(Visible(*m_Window, L"titleGrpCtn"));
    ASSERT_TRUE(Click(L"backBtn"));
    EXPECT_EQ(m_Window->CurrentPage(), CMainWnd::kWelcomePage);
    EXPECT_EQ(Background(*m_Window), L"res\\mainWnd\\bg1.png");
    EXPECT_FALSE(Visible(*m_Window, L"backBtn"));
}

// The language's labels are fitted to their texts when a language is
// applied; the back button, an image without a text, keeps its 30 pixels.
TEST_F(MainWindowTest, ApplyingALanguageFitsTheLabelAndLeavesTheImageButton) {
    Open();
    ASSERT_TRUE(Click(L"customeBtn"));
    const toolkit::CControlUI* back = m_Window->FindControl(L"backBtn");
    ASSERT_NE(back, nullptr);
    // Both the fixed width and the width laid out are 30, so the fit left the image-only button
    // untouched.
    EXPECT_EQ(back->GetFixedWidth(), 30);
    EXPECT_EQ(back->GetPos().Width(), 30);
    const toolkit::CControlUI* label = m_Window->FindControl(L"lbLanguage");
    ASSERT_NE(label, nullptr);
    // In this setup the label still holds its unresolved placeholder text, yet fitting has given
    // it a positive fixed width.
    EXPECT_EQ(Text(L"lbLanguage"), L"%{113}");
    EXPECT_GT(label->GetFixedWidth(), 0);
    // The combo is laid out 8 pixels after the fitted label's right edge, so it moves whenever the
    // label's fitted width changes.
    EXPECT_EQ(m_Window->FindControl(L"languageCombo")->GetPos().left, label->GetPos().right + 8);
}

TEST_F(MainWindowTest, CloseButtonAsksOnTheFirstPagesAndOnlyYesCloses) {
    Open();
    // Both a Cancel and a close-button answer to the exit question leave the window open. These
    // two questions on the welcome page, plus the OK on the custom page, make the three ExitTipWnd
    // dialogs checked below.
    for (const DialogAnswer keep : {DialogAnswer::kCancel, DialogAnswer::kCloseButton}) {
        m_Dialogs.Plan(keep);
        ASSERT_TRUE(Click(L"closebtn"));
        EXPECT_FALSE(m_Host->Closed());
    }
    ASSERT_TRUE(Click(L"customeBtn"));
    m_Dialogs.Plan(DialogAnswer::kOk);
    ASSERT_TRUE(Click(L"closebtn"));
    EXPECT_TRUE(m_Host->Closed());
    EXPECT_EQ(m_Dialogs.ShownSkins(), (std::vector<std::wstring>(3, L"ExitTipWnd.xml")));
    EXPECT_EQ(m_Dialogs.Shown()[0].text, L"您确定要退出安装吗？");
}

TEST_F(MainWindowTest, NothingClosesTheWindowWhileItInstalls) {
    // A package whose download never ends keeps the window on page 2.
    PackageServer stalled(L"--fault stall:0 --stall-seconds 60");
    stalled.AddFile("NotavionSetup.exe", std::string(4096, 'x'));
    Config().m_DownloadUrl = Utils::Utf8ToWide(stalled.ProductUrl());
    Open();
    ASSERT_TRUE(Click(L"defaultInstallBtn"));
    ASSERT_TRUE(WaitForPage(CMainWnd::kInstallingPage));
    m_Dialogs.Plan(DialogAnswer::kOk);
    // The title buttons are hidden on this page; the close request comes
    // from the button's handler, the system menu or a posted close.
    m_Window->OnControlClick(m_Window->FindControl(L"closebtn"));
    // Three separate close requests are made with OK planned. Only one exit question is shown, and
    // none of them closes the window.
    m_Host->SendMessage(toolkit::kWmSysCommand, toolkit::kScClose, 0);
    m_Window->PostClose(1);
    m_Host->Pump();
    EXPECT_FALSE(m_Host->Closed());
    EXPECT_EQ(m_Dialogs.ShownSkins(), std::vector<std::wstring>{L"ExitTipWnd.xml"});
}

// What keeps the installing page open is a stage that runs, not the page:
// with no installation running (here none ever started), a close request
// on it closes the window.
TEST_F(MainWindowTest, TheInstallingPageClosesOnceNoStageRuns) {
    Open();
    // The installing page is forced through the tab layout without starting any installation, so
    // no stage is running when the close request arrives.
    ASSERT_TRUE(toolkit::ShowTabPage(m_Window->FindControl(L"mainTabLt"), CMainWnd::kInstallingPage, true));
    ASSERT_EQ(m_Window->CurrentPage(), CMainWnd::kInstallingPage);
    m_Window->PostClose(1);
    m_Host->Pump();
    EXPECT_TRUE(m_Host->Closed());
    EXPECT_TRUE(m_Dialogs.Shown().empty());
}

TEST_F(MainWindowTest, OnTheFinishedPageTheCloseButtonClosesWithoutAsking) {
    Open();
    // Posting 2003 alone is enough to reach the finished page, checked by the page index and the
    // bg4 background.
    Post(2003);
    ASSERT_EQ(m_Window->CurrentPage(), CMainWnd::kFinishedPage);
    EXPECT_EQ(Background(*m_Window), L"res\\mainWnd\\bg4.png");
    ASSERT_TRUE(Click(L"closebtn"));
    EXPECT_TRUE(m_Host->Closed());
    EXPECT_TRUE(m_Dialogs.Shown().empty());
}

TEST_F(MainWindowTest, TheFinishCloseTimerClosesAndTheTopShowTimerBringsTheWindowForward) {
    Open();
    // The two delays, 500 and 2000 ms, are posted before the finished page. At 600 ms only the
    // bring-forward has happened. By 2600 ms the window has closed, and the bring-forward count is
    // still 1, so that timer runs once.
    Post(3007, 500);
    Post(3008, 2000);
    Post(2003);
    m_Host->Advance(600);
    EXPECT_EQ(m_Host->BringToFrontCount(), 1u);
    EXPECT_FALSE(m_Host->Closed());
    m_Host->Advance(2000);
    EXPECT_EQ(m_Host->BringToFrontCount(), 1u) << "timer 10 fired again";
    EXPECT_TRUE(m_Host->Closed());
}

TEST_F(MainWindowTest, TheDefaultFinishCloseDelayNeverCloses) {
    Open();
    Post(2003);
    // A full day of simulated time is 24 × 60 × 60 × 1000 = 86,400,000 ms. With no delay posted,
    // even that closes nothing.
    m_Host->Advance(24 * 60 * 60 * 1000);
    EXPECT_FALSE(m_Host->Closed());
}

TEST_F(MainWindowTest, WithoutTheAgreementInstallShowsTheHintAndNothingElse) {
    Open();
    auto* treaty = m_Window->FindControl(L"treatyCb");
    ASSERT_NE(treaty, nullptr);
    auto* option = toolkit::As<toolkit::COptionUI>(treaty);
    // Unticking the agreement is pumped before the checks so the change has reached customeBtn's
    // enabled state.
    option->Selected(false, true);
    m_Host->Pump();
    EXPECT_FALSE(m_Window->FindControl(L"customeBtn")->IsEnabled());
    ASSERT_TRUE(Click(L"defaultInstallBtn"));
    EXPECT_TRUE(Visible(*m_Window, L"tipLbl"));
    EXPECT_EQ(m_Window->CurrentPage(), CMainWnd::kWelcomePage);
    option->Selected(true, true);
    m_Host->Pump();
    EXPECT_TRUE(m_Window->FindControl(L"customeBtn")->IsEnabled());
    EXPECT_FALSE(Visible(*m_Window, L"tipLbl"));
}

TEST_F(MainWindowTest, TheAgreementLinkOpensTheLicenceAndNeverChangesTheAgreement) {
    Open();
    m_Window->OnControlClick(m_Window->FindControl(L"treatyBtn"));
    ASSERT_EQ(m_ShellRequests.size(), 1u);
    EXPECT_EQ(m_ShellRequests[0].target, NOTAVION_LICENCE_URL);
    EXPECT_EQ(m_ShellRequests[0].show, platform::ShowCommand::kMaximized);
    EXPECT_TRUE(IsChecked(L"treatyCb"));
}

TEST_F(MainWindowTest, TheFolderChooserPutsTheChosenFolderIntoTheField) {
    std::wstring asked;
    host::HeadlessHost::SetFolderResponder([&](const std::wstring& title) {
        asked = title;
        return std::optional<std::wstring>(m_Root / L"chosen");
    });
    Open();
    ASSERT_TRUE(Click(L"customeBtn"));
    ASSERT_TRUE(Click(L"chDirBtn"));
    // Clearing the static responder makes the second chDirBtn click the cancelled case. It also
    // keeps the responder, which holds `asked` by reference, from outliving this test.
    host::HeadlessHost::SetFolderResponder(nullptr);
    EXPECT_EQ(asked, L"选择一个文件夹");
    EXPECT_EQ(Text(L"installDirEdit"), m_Root / L"chosen");
    // A cancelled choice leaves the field.
    ASSERT_TRUE(Click(L"chDirBtn"));
    EXPECT_EQ(Text(L"installDirEdit"), m_Root / L"chosen");
}

}  // namespace
}  // namespace testsupport
