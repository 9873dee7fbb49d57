/*
 * Builds the scenes the product tests draw, each as a window file plus a setUp step that runs on
 * an already loaded window. For the main window, MainScene shows a page of mainTabLt, applies that
 * page's look and then runs any extra action. DialogScene only overwrites the caption and text
 * labels it is given. Both lists are built once as function-local statics and handed out by
 * reference.
 */
#include "ProductScenes.h"

#include "ProductSkin.h"
#include "ui/toolkit/controls/CComboUI.h"
#include "ui/toolkit/controls/SequenceControls.h"
#include "ui/toolkit/window/ControlOperations.h"
#include "ui/windows/MainPages.h"

#include <gtest/gtest.h>

namespace toolkit::product_test {
namespace {

// The main window's page index, with the look the window gives it.
Scene MainScene(std::string name, int page, std::function<void(SkinWindowBase&, const AdvanceClock&)> act = {}) {
    // Every main window scene loads the same file; only the page index and the extra action
    // differ.
    return Scene{std::move(name), L"MainWnd.xml",
                 [page, act](SkinWindowBase& window, const AdvanceClock& advance) {
                     // The extra action runs last, after the page and its look, so whatever it
                     // sets is what gets drawn.
                     EXPECT_TRUE(ShowTabPage(window.FindControl(L"mainTabLt"), page, false));
                     MainPages::ShowLook(window, page);
                     if (act) act(window, advance);
                 }};
}

// A dialog with the caption and text the installer puts in (null: the
// skin's own).
Scene DialogScene(std::string name, const wchar_t* file, const wchar_t* caption = nullptr,
                  const wchar_t* text = nullptr) {
    // The caption and text pointers are kept past this call; the callers pass string literals,
    // which live for the whole program.
    return Scene{std::move(name), file, [caption, text](SkinWindowBase& window, const AdvanceClock&) {
                     if (caption) WriteControlText(window.FindControl(L"captionLbl"), caption);
                     if (text) WriteControlText(window.FindControl(L"textLbl"), text);
                 }};
}

}  // namespace

const std::vector<Scene>& MainWindowScenes() {
    // Built on the first call and kept afterwards, so each later call returns the same vector.
    static const std::vector<Scene> scenes = {
        MainScene("main-welcome", 0),
        MainScene("main-custom", 1,
                  [](SkinWindowBase& window, const AdvanceClock&) {
                      WriteControlText(window.FindControl(L"installDirEdit"), L"C:\\Program Files (x86)\\Notavion");
                      auto* languages = FindControl<CComboUI>(window, L"languageCombo");
                      ASSERT_NE(languages, nullptr);
                      // Selects the combo item of the language the scene is drawn in, and the
                      // labels are then fitted to the selected text.
                      languages->SelectItem(SceneLanguage());
                      MainPages::FitLanguageLabels(window);
                  }),
        MainScene("main-installing", 2,
                  [](SkinWindowBase& window, const AdvanceClock& advance) {
                      auto* animation = FindControl<CSequenceLabelUI>(window, L"progressAnLb");
                      ASSERT_NE(animation, nullptr);
                      // Restarting puts the animation back at its first frame, so the advance
                      // below lands on the same frame in every run.
                      animation->Restart();
                      // The value 40 matches the text on the next line and the "=40%" the
                      // accessibility table expects.
                      SetProgressValue(window.FindControl(L"installPrg"), 40);
                      WriteControlText(window.FindControl(L"progressLb"), L"正在安装中:40%，请稍候...");
                      // Seven ticks of 24 ms: frame 006.
                      advance(7 * 24);
                  }),
        MainScene("main-finished", 3),
    };
    return scenes;
}

const std::vector<Scene>& DialogScenes() {
    // The captions and texts given here replace the skin's own text; the last three dialogs keep
    // what their files contain.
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
