#include "ui/windows/MainPages.h"

#include "ui/toolkit/window/ControlOperations.h"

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
    return page >= 0 && page < static_cast<int>(std::size(kLooks)) ? kLooks[page] : kOtherPage;
}

void ShowLook(toolkit::SkinWindowBase& window, int page) {
    const Look look = LookOf(page);
    toolkit::CControlUI* background = window.FindControl(L"winCtn");
    toolkit::SetBackgroundImage(background, look.background);
    toolkit::RedrawControl(background);
    if (look.titlePage >= 0) toolkit::ShowTabPage(window.FindControl(L"titleTabLt"), look.titlePage, true);
    toolkit::ShowControl(window.FindControl(L"titleGrpCtn"), look.titleButtons);
    toolkit::ShowControl(window.FindControl(L"installLogo"), look.installLogo);
    toolkit::ShowControl(window.FindControl(L"backBtn"), look.backButton);
}

}  // namespace MainPages
