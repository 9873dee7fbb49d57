#include "ProductScenes.h"

#include "ui/toolkit/controls/SequenceControls.h"
#include "ui/toolkit/window/ControlOperations.h"

#include <gtest/gtest.h>

namespace toolkit::product_test {
namespace {

// What the main window shows with each page of "mainTabLt": its background,
// the page of the caption band's "titleTabLt" (-1: left as it was), the
// title buttons on every page but the installing one, the back button on
// the custom page only.
struct MainPage {
    int index;
    const wchar_t* background;
    int titlePage;
};

void ShowMainPage(SkinWindowBase& window, const MainPage& page) {
    EXPECT_TRUE(ShowTabPage(window.FindControl(L"mainTabLt"), page.index, false));
    SetBackgroundImage(window.FindControl(L"winCtn"), page.background);
    if (page.titlePage >= 0) {
        EXPECT_TRUE(ShowTabPage(window.FindControl(L"titleTabLt"), page.titlePage, false));
    }
    ShowControl(window.FindControl(L"titleGrpCtn"), page.index != 2);
    ShowControl(window.FindControl(L"backBtn"), page.index == 1);
}

Scene MainScene(std::string name, MainPage page, std::function<void(SkinWindowBase&, const AdvanceClock&)> act = {}) {
    return Scene{std::move(name), L"MainWnd.xml",
                 [page, act](SkinWindowBase& window, const AdvanceClock& advance) {
                     ShowMainPage(window, page);
                     if (act) act(window, advance);
                 }};
}

// A dialog with the caption and text the installer puts in (null: the
// skin's own).
Scene DialogScene(std::string name, const wchar_t* file, const wchar_t* caption = nullptr,
                  const wchar_t* text = nullptr) {
    return Scene{std::move(name), file, [caption, text](SkinWindowBase& window, const AdvanceClock&) {
                     if (caption) WriteControlText(window.FindControl(L"captionLbl"), caption);
                     if (text) WriteControlText(window.FindControl(L"textLbl"), text);
                 }};
}

}  // namespace

const std::vector<Scene>& MainWindowScenes() {
    static const std::vector<Scene> scenes = {
        MainScene("main-welcome", {0, L"res\\mainWnd\\bg1.png", 1}),
        MainScene("main-custom", {1, L"res\\mainWnd\\bg2.png", 1},
                  [](SkinWindowBase& window, const AdvanceClock&) {
                      WriteControlText(window.FindControl(L"installDirEdit"), L"C:\\Program Files (x86)\\Notavion");
                  }),
        MainScene("main-installing", {2, L"res\\mainWnd\\bg3.png", -1},
                  [](SkinWindowBase& window, const AdvanceClock& advance) {
                      auto* animation = dynamic_cast<CSequenceLabelUI*>(window.FindControl(L"progressAnLb"));
                      ASSERT_NE(animation, nullptr);
                      animation->Restart();
                      SetProgressValue(window.FindControl(L"installPrg"), 40);
                      WriteControlText(window.FindControl(L"progressLb"), L"正在安装中:40%，请稍候...");
                      // Seven ticks of 24 ms: frame 006.
                      advance(7 * 24);
                  }),
        MainScene("main-finished", {3, L"res\\mainWnd\\bg4.png", 2}),
    };
    return scenes;
}

const std::vector<Scene>& DialogScenes() {
    static const std::vector<Scene> scenes = {
        DialogScene("dialog-running", L"MessageBox1Wnd.xml", L"温馨提示",
                    L"安装程序检测到Notavion\r\n正在运行，请退出程序后再安装"),
        DialogScene("dialog-network-poor", L"MessageBox2Wnd.xml", L"温馨提示",
                    L"当前网络环境较差，请在网络通畅时进行安装"),
        DialogScene("dialog-exit", L"ExitTipWnd.xml"),
        DialogScene("dialog-installed", L"InstalledPathTipWnd.xml"),
        DialogScene("dialog-network-retry", L"NetworkTipWnd.xml"),
    };
    return scenes;
}

}  // namespace toolkit::product_test
