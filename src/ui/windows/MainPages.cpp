/*
 * Maps a main-window page index to a fixed Look and applies it to named skin controls, then sizes
 * some labels to their text. ShowLook gets its Look through LookOf, so both read the same table.
 */
#include "ui/windows/MainPages.h"

#include "ui/toolkit/controls/CLabelUI.h"
#include "ui/toolkit/paint/TextDraw.h"
#include "ui/toolkit/window/ControlOperations.h"

#include <climits>
#include <cmath>

namespace MainPages {
namespace {

constexpr Look kLooks[] = {
    {L"res\\mainWnd\\bg1.png", 1, true, false, false},  // welcome
    {L"res\\mainWnd\\bg2.png", 1, true, false, true},   // custom installation
    {L"res\\mainWnd\\bg3.png", -1, false, true, false},  // installing
    {L"res\\mainWnd\\bg4.png", 2, true, false, false},  // finished
};
constexpr Look kOtherPage = {L"res\\mainWnd\\bg1.png", 0, true, false, false};

}  // namespace

Look LookOf(int page) {
    // The bounds check sends a negative index, or one of 4 and above, to kOtherPage instead of
    // reading past kLooks.
    return page >= 0 && page < static_cast<int>(std::size(kLooks)) ? kLooks[page] : kOtherPage;
}

void ShowLook(toolkit::SkinWindowBase& window, int page) {
    const Look look = LookOf(page);
    toolkit::CControlUI* background = window.FindControl(L"winCtn");
    toolkit::SetBackgroundImage(background, look.background);
    toolkit::RedrawControl(background);
    // Only a titlePage of -1, which is the installing entry, skips this call and leaves the
    // caption band on whatever page it showed.
    if (look.titlePage >= 0) toolkit::ShowTabPage(window.FindControl(L"titleTabLt"), look.titlePage, true);
    toolkit::ShowControl(window.FindControl(L"titleGrpCtn"), look.titleButtons);
    toolkit::ShowControl(window.FindControl(L"installLogo"), look.installLogo);
    toolkit::ShowControl(window.FindControl(L"backBtn"), look.backButton);
}

void FitLanguageLabels(toolkit::SkinWindowBase& window) {
    for (const wchar_t* name : {L"lbLanguage", L"lbInstallPath", L"backBtn"}) {
        auto* label = toolkit::FindControl<toolkit::CLabelUI>(window, name);
        if (!label) continue;
        const std::wstring text = label->GetShownText();
        if (text.empty()) continue;
        const toolkit::Size size =
            toolkit::MeasureText(window.Fonts().Get(label->GetFont()), text, label->GetTextFormat(), INT_MAX);
        // Measured at the device scale; the width is in skin pixels.
        const int width = static_cast<int>(std::ceil(static_cast<float>(size.cx) / window.Scale()));
        // Example: a text measured 151 device pixels wide at scale 1.25 gives ceil(120.8) = 121,
        // and a left padding of 4 makes the width 125.
        toolkit::FixControlWidth(label, width + label->GetTextPadding().left);
    }
}

}  // namespace MainPages
