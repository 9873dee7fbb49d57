#include "ui/host/win32/PopupWindow.h"

#include "ui/host/win32/access/MsaaValues.h"
#include "ui/toolkit/access/AccessibleTree.h"
#include "ui/toolkit/paint/Canvas.h"

#include <utility>

namespace host {
namespace {

toolkit::Point PointOf(LPARAM lParam) {
    return toolkit::Point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

PopupWindow::~PopupWindow() { Close(false); }

bool PopupWindow::Open(HWND owner, toolkit::IPopupContent& content, const RECT& rect, float scale) {
    Close(true);
    m_Scale = scale;
    // Not activated, not in the task bar, above the owner.
    if (!Create(owner, L"SkinPopupWnd", L"", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, rect.left,
                rect.top, rect.right - rect.left, rect.bottom - rect.top))
        return false;
    m_Content = &content;
    m_Announced = toolkit::access::kSelf;
    ::ShowWindow(GetHWND(), SW_SHOWNOACTIVATE);
    ::UpdateWindow(GetHWND());
    ::SetCapture(GetHWND());
    AnnounceFocus();
    return true;
}

void PopupWindow::AnnounceFocus() {
    if (!m_Content || !GetHWND()) return;
    // The keyboard stays with the owner; as a system list under its box,
    // the highlighted item is told as focused and selected.
    const int32_t focused = m_Content->PopupAccessible().Focused();
    if (focused == m_Announced) return;
    m_Announced = focused;
    if (focused == toolkit::access::kSelf) return;
    ::NotifyWinEvent(EVENT_OBJECT_FOCUS, GetHWND(), OBJID_CLIENT, focused);
    ::NotifyWinEvent(EVENT_OBJECT_SELECTION, GetHWND(), OBJID_CLIENT, focused);
}

void PopupWindow::Close(bool tellContent) {
    if (m_Closing) return;
    m_Closing = true;
    toolkit::IPopupContent* content = std::exchange(m_Content, nullptr);
    if (::GetCapture() == GetHWND() && GetHWND()) ::ReleaseCapture();
    // A reader holding the list's object hears that it is gone.
    access::DisconnectClientObject(m_Accessible);
    Destroy();
    m_Closing = false;
    if (tellContent && content) content->PopupClosed();
}

void PopupWindow::Repaint() {
    if (HWND window = GetHWND()) ::InvalidateRect(window, nullptr, FALSE);
    AnnounceFocus();
}

void PopupWindow::Wheel(int notches) {
    if (m_Content) m_Content->PopupWheel(notches);
}

void PopupWindow::OnPaint() {
    HWND window = GetHWND();
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(window, &paint);
    if (!dc) return;
    RECT client{};
    ::GetClientRect(window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    m_Surface.Fit(dc, width, height);
    // The content is small: painted whole each time.
    if (m_Content) {
        m_Surface.Draw(dc, toolkit::Rect{0, 0, width, height}, m_Scale,
                       [this](toolkit::Canvas& canvas) { m_Content->PaintPopup(canvas); });
    }
    ::EndPaint(window, &paint);
}

LRESULT PopupWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = GetHWND();
    switch (message) {
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_ERASEBKGND:
            return TRUE;
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_MOUSEMOVE:
            if (m_Content) m_Content->PopupMouseMove(PointOf(lParam));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            // With the capture, a press anywhere comes here: outside the
            // pop-up it closes it and goes no further.
            RECT client{};
            ::GetClientRect(window, &client);
            const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (!::PtInRect(&client, point)) Close(true);
            return 0;
        }
        case WM_LBUTTONUP: {
            RECT client{};
            ::GetClientRect(window, &client);
            const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (m_Content && ::PtInRect(&client, point)) m_Content->PopupClick(PointOf(lParam));
            return 0;
        }
        case WM_MOUSEWHEEL:
            Wheel(GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
            return 0;
        case WM_GETOBJECT:
            if (m_Content && access::AsksForClient(lParam))
                return access::ServeClientObject(m_Accessible, window, m_Content->PopupAccessible(), wParam);
            break;

        case WM_CAPTURECHANGED:
            // Another window took the mouse (the user switched programs, a
            // dialog came up): the list closes, as a system list does.
            if (reinterpret_cast<HWND>(lParam) != window && m_Content) Close(true);
            return 0;
        default:
            break;
    }
    return CNativeWnd::HandleMessage(message, wParam, lParam);
}

}  // namespace host
