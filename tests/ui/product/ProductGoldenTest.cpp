// Pictures of the product's windows, drawn from the skin archive built into
// this program on the headless host, compared with the committed reference
// pictures in golden/ (tests/ui/GoldenCompare.h): the main window's four
// pages as the window sets each one up, and the five dialogs with the texts
// the installer gives them. NOTAVION_UPDATE_GOLDEN=1 writes the references
// anew; every run leaves its pictures in the snapshot folder.
#include "GoldenCompare.h"
#include "ProductSkin.h"
#include "support/TestFiles.h"
#include "ui/toolkit/archive/SkinFiles.h"
#include "ui/toolkit/controls/SequenceControls.h"
#include "ui/toolkit/headless/HeadlessHost.h"
#include "ui/toolkit/window/ControlOperations.h"
#include "utils/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace toolkit::product_test {
namespace {

const test::GoldenFolders kFolders{NOTAVION_TEST_GOLDEN_DIR, NOTAVION_TEST_SNAPSHOT_DIR};

// One window of the embedded skin on a headless host. Its resource folder
// is empty, so every file it draws comes from the archive.
class SkinWindow {
public:
    explicit SkinWindow(const wchar_t* file) : m_Files(EmbeddedSkin(), m_Empty.Path()), m_Host(m_Window) {
        m_Window.SetFileLoader([this](std::wstring_view name) { return m_Files.Load(name); });
        const auto xml = m_Files.Load(file);
        EXPECT_TRUE(xml.has_value()) << Utils::WideToUtf8(file);
        std::wstring error;
        loaded = xml && m_Window.LoadSkin(xml->data(), xml->size(), &error);
        EXPECT_TRUE(loaded) << Utils::WideToUtf8(error);
        m_Host.Render();
    }
    CControlUI* operator[](std::wstring_view name) const { return m_Window.FindControl(name); }
    HeadlessHost& Host() { return m_Host; }

    bool loaded = false;

private:
    const testsupport::TempFolder m_Empty;
    const SkinFiles m_Files;
    ProductWindow m_Window;
    HeadlessHost m_Host;
};

// What the main window shows with each page of "mainTabLt": its background,
// the page of the caption band's "titleTabLt" (-1: left as it was), the
// title buttons on every page but the installing one, the back button on
// the custom page only.
struct MainPage {
    int index;
    const wchar_t* background;
    int titlePage;
};

void ShowMainPage(SkinWindow& window, const MainPage& page) {
    EXPECT_TRUE(ShowTabPage(window[L"mainTabLt"], page.index, false));
    SetBackgroundImage(window[L"winCtn"], page.background);
    if (page.titlePage >= 0) {
        EXPECT_TRUE(ShowTabPage(window[L"titleTabLt"], page.titlePage, false));
    }
    ShowControl(window[L"titleGrpCtn"], page.index != 2);
    ShowControl(window[L"backBtn"], page.index == 1);
}

TEST(ProductSkinGolden, TheMainWindowsFourPages) {
    struct Case {
        std::string name;
        MainPage page;
        std::function<void(SkinWindow&)> act;
    };
    const Case cases[] = {
        {"main-welcome", {0, L"res\\mainWnd\\bg1.png", 1}, [](SkinWindow&) {}},
        {"main-custom",
         {1, L"res\\mainWnd\\bg2.png", 1},
         [](SkinWindow& window) { WriteControlText(window[L"installDirEdit"], L"C:\\Program Files (x86)\\Notavion"); }},
        {"main-installing",
         {2, L"res\\mainWnd\\bg3.png", -1},
         [](SkinWindow& window) {
             auto* animation = dynamic_cast<CSequenceLabelUI*>(window[L"progressAnLb"]);
             ASSERT_NE(animation, nullptr);
             animation->Restart();
             SetProgressValue(window[L"installPrg"], 40);
             WriteControlText(window[L"progressLb"], L"正在安装中:40%，请稍候...");
             // Seven ticks of 24 ms: frame 006.
             window.Host().Advance(7 * 24);
         }},
        {"main-finished", {3, L"res\\mainWnd\\bg4.png", 2}, [](SkinWindow&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinWindow window(L"MainWnd.xml");
        ASSERT_TRUE(window.loaded);
        ShowMainPage(window, c.page);
        c.act(window);
        test::CompareWithGolden(kFolders, c.name, window.Host().Render());
    }
}

TEST(ProductSkinGolden, TheFiveDialogs) {
    struct Case {
        std::string name;
        const wchar_t* file;
        // The caption and text the installer puts in; null: the skin's own.
        const wchar_t* caption;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"dialog-running", L"MessageBox1Wnd.xml", L"温馨提示", L"安装程序检测到Notavion\r\n正在运行，请退出程序后再安装"},
        {"dialog-network-poor", L"MessageBox2Wnd.xml", L"温馨提示", L"当前网络环境较差，请在网络通畅时进行安装"},
        {"dialog-exit", L"ExitTipWnd.xml", nullptr, nullptr},
        {"dialog-installed", L"InstalledPathTipWnd.xml", nullptr, nullptr},
        {"dialog-network-retry", L"NetworkTipWnd.xml", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinWindow window(c.file);
        ASSERT_TRUE(window.loaded);
        if (c.caption) WriteControlText(window[L"captionLbl"], c.caption);
        if (c.text) WriteControlText(window[L"textLbl"], c.text);
        test::CompareWithGolden(kFolders, c.name, window.Host().Render());
    }
}

}  // namespace
}  // namespace toolkit::product_test
