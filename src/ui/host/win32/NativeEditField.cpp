#include "ui/host/win32/NativeEditField.h"

#include "ui/toolkit/controls/CEditUI.h"
#include "ui/toolkit/frame/CSkinFrame.h"

#include <algorithm>
#include <string>
#include <vector>

namespace host {
namespace {

// The text of a window, however long it is.
std::wstring WindowText(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0) return {};
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
    const int copied = ::GetWindowTextW(window, buffer.data(), length + 1);
    return std::wstring(buffer.data(), static_cast<size_t>(std::max(copied, 0)));
}

}  // namespace

void NativeEditField::Open(HWND window, toolkit::CEditUI* edit) {
    Close(window);
    if (!window || !edit) return;
    m_Frame.UpdateLayout();
    const float scale = m_Frame.Scale();
    const toolkit::Rect& pos = edit->GetPos();
    const toolkit::Rect& padding = edit->GetTextPadding();
    const toolkit::Font& font = m_Frame.Fonts().Get(edit->GetFont());
    const toolkit::FontInfo& info = font.Info();
    const int left = pos.left + toolkit::ScaleLength(padding.left, scale);
    const int right = pos.right - toolkit::ScaleLength(padding.right, scale);
    // A single-line edit field draws its text at the top: the field is made
    // one line high and centred where the control draws its text.
    const int lineHeight = std::max(1, font.Metrics().ascent + font.Metrics().descent) + 2;
    const int top = pos.top + std::max(0, (pos.bottom - pos.top - lineHeight) / 2);
    if (right <= left) return;
    m_Font.Reset(::CreateFontW(-toolkit::ScaleLength(info.size, scale), 0, 0, 0,
                                         info.bold ? FW_BOLD : FW_NORMAL, info.italic, info.underline, FALSE,
                                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                         DEFAULT_PITCH, info.face.c_str()));
    HWND field = ::CreateWindowExW(0, L"EDIT", edit->GetText().c_str(), WS_CHILD | WS_VISIBLE | ES_LEFT | ES_AUTOHSCROLL,
                                   left, top, right - left, lineHeight, window, nullptr, ::GetModuleHandleW(nullptr),
                                   nullptr);
    if (!field) return;
    if (m_Font) ::SendMessageW(field, WM_SETFONT, reinterpret_cast<WPARAM>(m_Font.Get()), FALSE);
    ::SendMessageW(field, EM_SETLIMITTEXT, static_cast<WPARAM>(edit->GetMaxChars()), 0);
    const LRESULT length = ::GetWindowTextLengthW(field);
    ::SendMessageW(field, EM_SETSEL, static_cast<WPARAM>(length), length);
    // Set before the field takes focus: its EN_CHANGE and keys look here.
    m_Field = field;
    m_Control = edit;
    ::SetWindowLongPtrW(field, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_Previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NativeEditField::Procedure)));
    ::SetFocus(field);
}

void NativeEditField::Refit(HWND window) {
    // The control holds the text typed so far: every change reached it.
    if (toolkit::CEditUI* edit = m_Control; edit && m_Field) Open(window, edit);
}

void NativeEditField::Close(HWND window) {
    HWND field = m_Field;
    if (!field) return;
    // Cleared first: destroying the focused field moves the focus to the
    // window, whose WM_SETFOCUS would hand it back.
    m_Field = nullptr;
    m_Control = nullptr;
    ::DestroyWindow(field);
    m_Font.Reset();
    if (window && ::GetFocus() == nullptr) ::SetFocus(window);
}

bool NativeEditField::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (!m_Field || reinterpret_cast<HWND>(lParam) != m_Field) return false;
    if (HIWORD(wParam) == EN_CHANGE && m_Control) m_Control->SetTextFromUser(WindowText(m_Field));
    return true;
}

LRESULT CALLBACK NativeEditField::Procedure(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<NativeEditField*>(::GetWindowLongPtrW(field, GWLP_USERDATA));
    const WNDPROC previous = self ? self->m_Previous : nullptr;
    if (self && self->m_Field == field) {
        // Tab moves the window's focus; Tab, Escape and Enter typed into a
        // single-line field would only beep.
        if (message == WM_KEYDOWN && wParam == VK_TAB) {
            self->m_Frame.OnKeyDown(VK_TAB, ::GetKeyState(VK_SHIFT) < 0);
            return 0;
        }
        if (message == WM_CHAR && (wParam == L'\t' || wParam == VK_ESCAPE || wParam == VK_RETURN)) return 0;
    }
    return previous ? ::CallWindowProcW(previous, field, message, wParam, lParam)
                    : ::DefWindowProcW(field, message, wParam, lParam);
}

}  // namespace host
