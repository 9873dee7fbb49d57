/*
 * Win32Window forwards almost every call to a Win32Host, which it creates in its constructor over
 * the same CSkinFrame. The frame is only held by reference. Close is the one exception: it goes
 * through the frame's PostClose instead of the host. Send and Post read the host's HWND on each
 * call and do nothing when there is none. The two free functions at the end register the shadow
 * class for the process and pump the thread's messages briefly.
 */
#include "ui/host/win32/Win32Window.h"

#include "ui/host/win32/MessageLoops.h"
#include "ui/host/win32/Win32Host.h"
#include "ui/toolkit/frame/CSkinFrame.h"

namespace host {

// Both this object and its host refer to the same frame, so the frame must outlive the two of
// them.
Win32Window::Win32Window(toolkit::CSkinFrame& frame) : m_Frame(frame), m_Host(std::make_unique<Win32Host>(frame)) {}

// The destructor is defaulted here, where Win32Host is a complete type, so the unique_ptr can
// delete it; the header only forward-declares the class.
Win32Window::~Win32Window() = default;

bool Win32Window::Create(const Win32Window* owner, const std::wstring& title, uint32_t style, uint32_t exStyle) {
    // An owner that is given but has no window yet gives a null owner handle, the same as no
    // owner.
    HWND ownerWindow = owner ? owner->m_Host->GetHWND() : nullptr;
    return m_Host->CreateWindowFor(ownerWindow, title, style, exStyle);
}

bool Win32Window::Exists() const { return m_Host->Exists(); }

void* Win32Window::Handle() const { return m_Host->GetHWND(); }

void Win32Window::ShowWindow(bool show, bool takeFocus) {
    HWND window = m_Host->GetHWND();
    // Without a window, showing or hiding does nothing.
    if (!window) return;
    ::ShowWindow(window, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

void Win32Window::CenterWindow() { m_Host->CenterWindow(); }

void Win32Window::SetIcon(int resourceId) { m_Host->SetIcon(resourceId); }

int Win32Window::ShowModal() { return m_Host->RunModal(); }

// A close is requested through the frame rather than by destroying the host's window, so the frame
// handles the result.
void Win32Window::Close(int result) { m_Frame.PostClose(result); }

void Win32Window::Destroy() { m_Host->Destroy(); }

intptr_t Win32Window::Send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    HWND window = m_Host->GetHWND();
    // Answers 0 without a window, so the result can't tell "no window" from a message that
    // returned 0.
    return window ? ::SendMessageW(window, message, wParam, lParam) : 0;
}

bool Win32Window::Post(uint32_t message, uintptr_t wParam, intptr_t lParam) const {
    // The handle is read once; a window destroyed meanwhile makes
    // PostMessageW fail rather than reach another window, since handles
    // are not reused at once.
    HWND window = m_Host->GetHWND();
    // False either because there is no window or because PostMessageW failed.
    return window && ::PostMessageW(window, message, wParam, lParam) != FALSE;
}

unsigned Win32Window::PaintCount() const { return m_Host->PaintCount(); }

toolkit::Rect Win32Window::LastPainted() const { return m_Host->LastPainted(); }

void* Win32Window::ShadowHandle() const { return m_Host->ShadowWindow().GetHWND(); }

unsigned Win32Window::ShadowRenderCount() const { return m_Host->ShadowWindow().RenderCount(); }

void* Win32Window::PopupHandle() const { return m_Host->PopupHandle(); }

bool RegisterShadowClass() { return CShadowWnd::RegisterShadowClass(::GetModuleHandleW(nullptr)); }

void PumpMessagesBriefly(const Win32Window* window) {
    HWND handle = window ? static_cast<HWND>(window->Handle()) : nullptr;
    // A window that is given but gone ends here without pumping. A null window pumps the thread
    // with a null handle, so nothing limits the pump to one window.
    if (window && !handle) return;
    PumpMessagesFor(handle);
}

}  // namespace host
