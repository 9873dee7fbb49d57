/*
 * The dialog keeps pointers to the skin's buttons and labels, found once its window is
 * initialised, and a click on either button sets m_Result, which stays kMessageBoxCancel when the
 * window closes without one. ShowMessageBox builds the dialog under the owner's host, fills the
 * labels once the window exists, centres it, runs it modally and reads m_Result before the window
 * is destroyed.
 */
#include "ui/windows/CMessageBoxWnd.h"

#include "ui/toolkit/controls/CLabelUI.h"
#include "ui/toolkit/window/ControlOperations.h"
#include "ui/toolkit/window/Messages.h"
#include "ui/windows/WindowTexts.h"

CMessageBoxWnd::CMessageBoxWnd(toolkit::SkinFrameParams params) : CSkinFrame(std::move(params)) {}

CMessageBoxWnd::~CMessageBoxWnd() = default;

void CMessageBoxWnd::OnWindowInit() {
    CSkinFrame::OnWindowInit();
    m_OkBtn = toolkit::LookupControl(*this, L"okBtn");
    m_CancelBtn = toolkit::LookupControl(*this, L"cancelBtn");
    m_TextLbl = toolkit::LookupControl(*this, L"textLbl");
    m_CaptionLbl = toolkit::LookupControl(*this, L"captionLbl");
    FocusFirst(Root());
}

toolkit::access::Role CMessageBoxWnd::AccessibleWindowRole() const {
    const auto role = CustomAttribute(L"accrole");
    // Any other attribute value, or no attribute at all, leaves the plain dialog role.
    return role && *role == L"alert" ? toolkit::access::Role::kAlert : toolkit::access::Role::kDialog;
}

std::wstring CMessageBoxWnd::AccessibleWindowName() const {
    const auto* caption = toolkit::As<toolkit::CLabelUI>(m_CaptionLbl);
    // A caption control that is missing, or is not a label, gives an empty name.
    return caption ? caption->GetShownText() : std::wstring();
}

void CMessageBoxWnd::OnControlClick(toolkit::CControlUI* sender) {
    if (sender && sender == m_OkBtn) {
        PostClose(1);
        m_Result = kMessageBoxOk;
    } else if (sender && sender == m_CancelBtn) {
        PostClose(1);
        m_Result = kMessageBoxCancel;
    } else {
        CSkinFrame::OnControlClick(sender);
        m_Result = kMessageBoxOther;
    }
}

void CMessageBoxWnd::SetMessageText(const std::wstring& text) { toolkit::WriteControlText(m_TextLbl, text); }

void CMessageBoxWnd::SetCaptionText(const std::wstring& caption) { toolkit::WriteControlText(m_CaptionLbl, caption); }

int32_t ShowMessageBox(const std::wstring& skinFile, toolkit::SkinWindowBase& owner,
                       const std::optional<std::wstring>& text, const std::optional<std::wstring>& caption) {
    toolkit::IWindowHost* ownerHost = owner.Host();
    if (!ownerHost) return kMessageBoxCancel;
    CMessageBoxWnd dialog(toolkit::InstallerWindowParams(skinFile));
    std::unique_ptr<toolkit::IOwnedWindow> window = ownerHost->CreateOwnedWindow(dialog, WindowTexts::Get(WindowTexts::kDialogTitle), toolkit::kSkinWindowStyle);
    // A window that could not be created, or a dialog left without a host, answers as a cancel
    // before any text is written.
    if (!window || !dialog.Host()) return kMessageBoxCancel;
    if (text) dialog.SetMessageText(*text);
    if (caption) dialog.SetCaptionText(*caption);
    dialog.Host()->CenterWindow();
    dialog.RunModal();
    const int32_t result = dialog.GetResult();
    // The window goes before the dialog object it carries.
    window.reset();
    return result;
}
