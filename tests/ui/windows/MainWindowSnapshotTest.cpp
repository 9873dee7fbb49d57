// Pictures of the main window in the states a user meets, and of each
// dialog over it as the screen shows it (centred on the window), compared
// with the committed references in golden/ (tests/ui/GoldenCompare.h);
// every run leaves its pictures in the snapshot folder under build/.
#include "MainWindowFixture.h"

#include "GoldenCompare.h"

#include "ui/toolkit/paint/Canvas.h"
#include "ui/toolkit/window/ControlOperations.h"

namespace testsupport {
namespace {

const toolkit::test::GoldenFolders kFolders{NOTAVION_TEST_GOLDEN_DIR, NOTAVION_TEST_SNAPSHOT_DIR};

// picture with dialog drawn over it, centred.
toolkit::Bitmap Over(const toolkit::Bitmap& picture, const toolkit::Bitmap& dialog) {
    toolkit::Bitmap composed = picture;
    toolkit::Canvas canvas(composed, 1.0f);
    canvas.DrawBitmap(dialog, (picture.width - dialog.width) / 2, (picture.height - dialog.height) / 2);
    return composed;
}

class MainWindowPictures : public MainWindowTest {
protected:
    void Snap(const std::string& name) { toolkit::test::CompareWithGolden(kFolders, name, m_Host->Render()); }
    // The last dialog shown, over the window as it was.
    void SnapDialog(const std::string& name, const toolkit::Bitmap& under) {
        ASSERT_FALSE(m_Dialogs.Shown().empty());
        toolkit::test::CompareWithGolden(kFolders, name, Over(under, m_Dialogs.Shown().back().picture));
    }
    // The page as a user sees it a moment later (the animation a few
    // frames on).
    void SelectPage(int page) {
        toolkit::ShowTabPage(m_Window->FindControl(L"mainTabLt"), page, true);
        m_Host->Pump();
        m_Host->Advance(240);
    }
};

TEST_F(MainWindowPictures, EveryPage) {
    Open();
    Snap("wnd-welcome");
    ASSERT_TRUE(Click(L"customeBtn"));
    m_Host->LeaveWindow();
    // The field as a user on Windows sees it (the test's own folder has a
    // new name every run).
    toolkit::WriteControlText(m_Window->FindControl(L"installDirEdit"), L"C:\\Program Files (x86)\\Notavion");
    Snap("wnd-custom");
    SelectPage(CMainWnd::kInstallingPage);
    Snap("wnd-installing-0");
    Post(1002, 0.5);
    Snap("wnd-installing-35");
    Post(2002, 0.5);
    Snap("wnd-installing-85");
    Post(2003);
    m_Host->LeaveWindow();
    Snap("wnd-finished");
}

TEST_F(MainWindowPictures, AWrongPercentageDoesNotPassForTheRightOne) {
    Open();
    SelectPage(CMainWnd::kInstallingPage);
    Post(1002, 0.5);
    const std::optional<toolkit::test::GoldenDifference> right =
        toolkit::test::DifferenceFromGolden(kFolders, "wnd-installing-35", m_Host->Render());
    ASSERT_TRUE(right);
    EXPECT_TRUE(toolkit::test::IsWithinTolerance(*right)) << right->differing << " pixels differ";
    // The bar as it was, a label that says otherwise.
    toolkit::WriteControlText(m_Window->FindControl(L"progressLb"), L"正在安装中:85%，请稍候...");
    const std::optional<toolkit::test::GoldenDifference> wrong =
        toolkit::test::DifferenceFromGolden(kFolders, "wnd-installing-35", m_Host->Render());
    ASSERT_TRUE(wrong);
    EXPECT_FALSE(toolkit::test::IsWithinTolerance(*wrong)) << "only " << wrong->differing << " pixels differ";
}

TEST_F(MainWindowPictures, EachDialogOverTheWindow) {
    Open();
    const toolkit::Bitmap welcome = m_Host->Render();
    ASSERT_TRUE(Click(L"closebtn"));
    SnapDialog("wnd-dialog-exit", welcome);
    SelectPage(CMainWnd::kInstallingPage);
    const toolkit::Bitmap installing = m_Host->Render();
    Post(1004, 28, L"LibCurl");
    SnapDialog("wnd-dialog-network", installing);
    Post(3009, 0, L"安装程序检测到Notavion\r\n正在运行，请退出程序后再安装");
    SnapDialog("wnd-dialog-message", m_Host->Render());
    Post(2004, 1, L"");
    SnapDialog("wnd-dialog-failed", installing);
}

TEST_F(MainWindowPictures, TheExistingInstallationQuestion) {
    RecordInstalled(m_Root / L"Installed");
    m_Dialogs.Plan(DialogAnswer::kCloseButton);
    Open();
    SnapDialog("wnd-dialog-installed", m_Host->Render());
}

}  // namespace
}  // namespace testsupport
