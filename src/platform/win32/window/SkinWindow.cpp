/*
 * Backs the platform window interface with a SkinWindowHost that each SkinWindow owns and that
 * holds the native window handle. Most calls forward to the host. Close goes through the frame's
 * PostClose instead. Calls that touch the window read its handle first and do nothing without one.
 * The free functions register the shadow class, run the thread's message loop, and pump messages
 * briefly for a window.
 */
#include "platform/SkinWindow.h"

#include "platform/win32/window/SkinWindowHost.h"
#include "ui/toolkit/frame/CSkinFrame.h"

namespace platform {

SkinWindow::SkinWindow(toolkit::CSkinFrame& frame) : m_Frame(frame), m_Host(std::make_unique<SkinWindowHost>(frame)) {}

SkinWindow::~SkinWindow() = default;

bool SkinWindow::Create(const SkinWindow* owner, const std::wstring& title, uint32_t style, uint32_t exStyle) {
    // A null owner makes an unowned top-level window.
    HWND ownerWindow = owner ? owner->m_Host->GetHWND() : nullptr;
    return m_Host->CreateWindowFor(ownerWindow, title, style, exStyle);
}

bool SkinWindow::Exists() const { return m_Host->Exists(); }

void* SkinWindow::Handle() const { return m_Host->GetHWND(); }

void SkinWindow::ShowWindow(bool show, bool takeFocus) {
    HWND window = m_Host->GetHWND();
    // Before Create, or after Destroy, there is no handle, so the call does nothing.
    if (!window) return;
    ::ShowWindow(window, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

void SkinWindow::CenterWindow() { m_Host->CenterWindow(); }

void SkinWindow::SetIcon(int resourceId) { m_Host->SetIcon(resourceId); }

int SkinWindow::ShowModal() { return m_Host->RunModal(); }

void SkinWindow::Close(int result) { m_Frame.PostClose(result); }

void SkinWindow::Destroy() { m_Host->Destroy(); }

intptr_t SkinWindow::Send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    HWND window = m_Host->GetHWND();
    // Without a window the result is 0, which cannot be told apart from a handler that returned 0.
    return window ? ::SendMessageW(window, message, wParam, lParam) : 0;
}

bool SkinWindow::Post(uint32_t message, uintptr_t wParam, intptr_t lParam) const {
    // The handle is read once; a window destroyed meanwhile makes
    // PostMessageW fail rather than reach another window, since handles
    // are not reused at once.
    HWND window = m_Host->GetHWND();
    return window && ::PostMessageW(window, message, wParam, lParam) != FALSE;
}

unsigned SkinWindow::PaintCount() const { return m_Host->PaintCount(); }

toolkit::Rect SkinWindow::LastPainted() const { return m_Host->LastPainted(); }

void* SkinWindow::ShadowHandle() const { return m_Host->ShadowWindow().GetHWND(); }

unsigned SkinWindow::ShadowRenderCount() const { return m_Host->ShadowWindow().RenderCount(); }

bool RegisterShadowClass() { return CShadowWnd::RegisterShadowClass(::GetModuleHandleW(nullptr)); }

int RunMessageLoop() {
    MSG message{};
    for (;;) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        // GetMessageW returns 0 on WM_QUIT, whose wParam carries the exit code. It returns -1 on
        // failure, which ends the loop as -1.
        if (got == 0) return static_cast<int>(message.wParam);
        if (got == -1) return -1;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void PumpMessagesBriefly(const SkinWindow* window) {
    HWND handle = window ? static_cast<HWND>(window->Handle()) : nullptr;
    // A window that was given but has no handle pumps nothing. Only a null window passes the null
    // handle on.
    if (window && !handle) return;
    PumpMessagesFor(handle);
}

}  // namespace platform
