#pragma once
// What the main window shows with each page of "mainTabLt": the
// background of "winCtn", the page of the caption band's "titleTabLt", the
// title buttons ("titleGrpCtn") on every page but the installing one, the
// logo there instead, and the back button on the custom page only. Kept
// apart from the window's logic so that pictures of the product's skin show
// the pages exactly as the window does.
#include "ui/toolkit/window/SkinWindowBase.h"

namespace MainPages {

struct Look {
    const wchar_t* background;
    int titlePage;  // -1: the caption band stays as it was
    bool titleButtons;
    bool installLogo;
    bool backButton;
};

// The look of page (0 to 3); another index looks like the welcome page
// with the caption band's first page.
Look LookOf(int page);

// Gives window's controls the look of page; the controls a skin lacks are
// left out.
void ShowLook(toolkit::SkinWindowBase& window, int page);

// The labels whose width follows their text in the chosen language
// ("lbLanguage", "lbInstallPath", "backBtn", where the skin has them): each
// becomes as wide as its shown text in its font and text style, plus the
// left value of its text padding (skin pixels). One without a text (the
// product's back button is an image) keeps its width: fitted to nothing it
// would take the width 0, which a layout reads as "stretch".
void FitLanguageLabels(toolkit::SkinWindowBase& window);

}  // namespace MainPages
