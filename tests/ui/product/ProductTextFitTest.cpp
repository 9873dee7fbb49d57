// Every text of the product's windows fits its control in each of the 14
// languages, at 100 % and 200 %: the skin's texts ("%{id}") and the texts
// the windows put in from code (dialog captions and bodies, the progress
// label), measured in the control's font (the language's face) against the
// rectangle the control draws its text in. A text that would be cut or end
// in "..." fails, naming the language, window, control and text.
#include "ProductScenes.h"
#include "ProductSkin.h"
#include "support/TestFiles.h"
#include "ui/host/headless/HeadlessHost.h"
#include "ui/toolkit/archive/SkinFiles.h"
#include "ui/toolkit/controls/CComboUI.h"
#include "ui/toolkit/controls/CLabelUI.h"
#include "ui/toolkit/window/ControlOperations.h"
#include "ui/windows/Language.h"
#include "ui/windows/MainPages.h"
#include "ui/windows/WindowTexts.h"
#include "utils/IntegerFormat.h"
#include "utils/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace toolkit::product_test {
namespace {

// The texts code puts into a control of a window: each is tried in turn.
struct CodeTexts {
    const wchar_t* window;
    const wchar_t* control;
    std::vector<WindowTexts::Text> texts;
};

const std::vector<CodeTexts>& TextsFromCode() {
    static const std::vector<CodeTexts> texts = {
        {L"MessageBox1Wnd.xml", L"captionLbl", {WindowTexts::kTipCaption, WindowTexts::kMessageCaption}},
        {L"MessageBox1Wnd.xml", L"textLbl", {WindowTexts::kProductRunning}},
        {L"MessageBox2Wnd.xml", L"captionLbl", {WindowTexts::kTipCaption}},
        {L"MessageBox2Wnd.xml",
         L"textLbl",
         {WindowTexts::kPoorNetwork, WindowTexts::kInvalidPath, WindowTexts::kInstallFailed, WindowTexts::kLowSpace}},
        {L"MainWnd.xml", L"progressLb", {WindowTexts::kProgressStart, WindowTexts::kProgressSoon,
                                         WindowTexts::kProgressPatient}},
    };
    return texts;
}

// The text of a code text as shown: a progress format with 100 %.
std::wstring Shown(const WindowTexts::Text& text) {
    std::wstring shown = WindowTexts::Get(text);
    if (text.id == WindowTexts::kProgressSoon.id || text.id == WindowTexts::kProgressPatient.id) {
        const auto format = Utils::ParseIntegerFormat(shown, 250);
        EXPECT_TRUE(format.has_value()) << Utils::WideToUtf8(shown);
        if (format) shown = Utils::FormatInteger(*format, 100);
    }
    return shown;
}

// Where the label at its current text would cut it: empty when it fits.
std::string Overflow(SkinWindowBase& window, CLabelUI& label) {
    const std::wstring text = label.GetShownText();
    if (text.empty() || !label.IsVisibleOnScreen()) return {};
    const float scale = window.Scale();
    const Rect& padding = label.GetTextPadding();
    const Rect box = label.GetPos().Deflate(Rect{ScaleLength(padding.left, scale), ScaleLength(padding.top, scale),
                                                 ScaleLength(padding.right, scale),
                                                 ScaleLength(padding.bottom, scale)});
    const Font& font = window.Fonts().Get(label.GetFont());
    const TextFormat& format = label.GetTextFormat();
    const Size size = MeasureText(font, text, format, format.multiline ? box.Width() : INT_MAX);
    // One line is cut (with "...") only along its width: it is centred in
    // the box and may reach past it by its line spacing. Wrapped lines
    // beyond the box's height are cut.
    if (size.cx > box.Width() || (format.multiline && size.cy > box.Height())) {
        return "\"" + Utils::WideToUtf8(text) + "\" takes " + std::to_string(size.cx) + "x" +
               std::to_string(size.cy) + " in " + std::to_string(box.Width()) + "x" + std::to_string(box.Height());
    }
    return {};
}

// Every visible label's text of window in its current state.
void ExpectTextsFit(HeadlessProductWindow& window, const std::string& where) {
    window.Host().Render();
    window.Window().ForEachControl([&](CControlUI& control) {
        auto* label = As<CLabelUI>(&control);
        if (!label) return;
        // A list's items other than the selected one are not placed (each
        // is checked when selected).
        if (auto* list = As<CComboUI>(control.GetParent());
            list && (list->GetCurSel() < 0 || list->GetItemAt(list->GetCurSel()) != &control))
            return;
        const std::string overflow = Overflow(window.Window(), *label);
        EXPECT_TRUE(overflow.empty()) << where << " " << Utils::WideToUtf8(control.GetName()) << ": " << overflow;
    });
}

void CheckLanguage(int language, float scale) {
    const std::string code = Utils::WideToUtf8(Language::CodeAt(language));
    const std::string at = code + " at " + std::to_string(static_cast<int>(scale * 100)) + " %";
    for (const wchar_t* file : kWindowFiles) {
        const std::string name = Utils::WideToUtf8(file);
        HeadlessProductWindow window(file, scale);
        ASSERT_TRUE(window.loaded) << name;
        SkinWindowBase& shown = window.Window();
        if (auto* tabs = shown.FindControl(L"mainTabLt")) {
            // Each page with its look, the language list on each language
            // and the labels fitted as the main window fits them.
            for (int page = 0; page < tabs->GetCount(); ++page) {
                ShowTabPage(tabs, page, false);
                MainPages::ShowLook(shown, page);
                if (auto* languages = FindControl<CComboUI>(shown, L"languageCombo")) {
                    for (int item = 0; item < languages->GetCount(); ++item) {
                        languages->SelectItem(item);
                        ExpectTextsFit(window, at + ", " + name + " page " + std::to_string(page));
                    }
                    languages->SelectItem(language);
                }
                MainPages::FitLanguageLabels(shown);
                ExpectTextsFit(window, at + ", " + name + " page " + std::to_string(page));
            }
        } else {
            ExpectTextsFit(window, at + ", " + name);
        }
        for (const CodeTexts& fromCode : TextsFromCode()) {
            if (!Utils::EqualsIgnoringCase(fromCode.window, file)) continue;
            auto* label = FindControl<CLabelUI>(shown, fromCode.control);
            ASSERT_NE(label, nullptr) << Utils::WideToUtf8(fromCode.control);
            if (auto* tabs = shown.FindControl(L"mainTabLt")) ShowTabPage(tabs, 2, false);
            for (const WindowTexts::Text& text : fromCode.texts) {
                WriteControlText(label, Shown(text));
                window.Host().Render();
                const std::string overflow = Overflow(shown, *label);
                EXPECT_TRUE(overflow.empty()) << at << ", " << name << " " << Utils::WideToUtf8(fromCode.control)
                                              << " (text " << text.id << "): " << overflow;
            }
        }
    }
}

TEST(ProductTextFit, EveryTextFitsItsControlInEachLanguageAt100And200Percent) {
    for (int language = 0; language < Language::kLanguageCount; ++language) {
        ASSERT_EQ(UseLanguage(language), language);
        for (const float scale : {1.0f, 2.0f}) CheckLanguage(language, scale);
    }
    UseLanguage(kChinese);
}

}  // namespace
}  // namespace toolkit::product_test
