#include "ui/host/win32/Win32Host.h"

#include "ui/host/win32/Dpi.h"
#include "ui/host/win32/MessageLoops.h"
#include "ui/host/win32/NativeEditField.h"
#include "ui/host/win32/ShellDialogs.h"
#include "ui/host/win32/access/MsaaValues.h"

#include "ui/toolkit/controls/CEditUI.h"
#include "ui/toolkit/frame/CSkinFrame.h"
#include "ui/toolkit/paint/Canvas.h"
#include "ui/toolkit/window/Messages.h"

#include <algorithm>

namespace host {
namespace {

toolkit::Point PointOf(LPARAM lParam) {
    // Signed: on a second monitor left of the first, client coordinates of
    // a captured mouse go negative.
    return toolkit::Point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

RECT WorkAreaNear(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    HMONITOR monitor = ::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    if (!monitor || !::GetMonitorInfoW(monitor, &info)) {
        RECT area{};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        return area;
    }
    return info.rcWork;
}

// The most queued messages a window hands on when it goes.
constexpr int kMaxDiscardedMessages = 100000;
// A window that another skinned window owns.
class OwnedWindow final : public toolkit::IOwnedWindow {
public:
    explicit OwnedWindow(toolkit::CSkinFrame& frame) : m_Host(frame) {}
    Win32Host& Host() { return m_Host; }

private:
    Win32Host m_Host;  // destroys the window with it
};

}  // namespace

Win32Host::Win32Host(toolkit::CSkinFrame& frame)
    : m_Frame(frame),
      m_Shadow([&frame](std::wstring_view name) { return frame.Images().Get(name); }),
      m_NativeEdit(frame) {
    m_Frame.AttachHost(this);
}

Win32Host::~Win32Host() {
    // While this object is still whole: its HandleMessage sees the
    // window's last messages.
    Destroy();
    if (m_Frame.Host() == this) m_Frame.AttachHost(nullptr);
}

bool Win32Host::CreateWindowFor(HWND owner, const std::wstring& title, DWORD style, DWORD exStyle) {
    const std::wstring className = m_Frame.GetWindowClassName().empty() ? L"SkinWindow" : m_Frame.GetWindowClassName();
    return Create(owner, className.c_str(), title.c_str(), style, exStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT);
}

void Win32Host::OnCreate() {
    HWND window = GetHWND();
    // No system caption: the skin draws its own and the hit test gives its
    // drag band. The frame change makes the system ask WM_NCCALCSIZE again.
    LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    style = (style & ~static_cast<LONG_PTR>(WS_CAPTION)) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    ::SetWindowLongPtrW(window, GWL_STYLE, style);
    RECT client{};
    ::GetClientRect(window, &client);
    ::SetWindowPos(window, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    m_Shadow.SetAttachOwner(window);
    // Laid out at its monitor's scale from the start: the skin's size,
    // fonts and art all follow it.
    ApplyScale(ScaleOfDpi(WindowDpi(window)));
    std::wstring error;
    if (m_Frame.LoadFromResource(&error) == toolkit::SkinLoad::kFailed) {
        // Nothing can be shown without the skin; the user is told why the
        // installer goes away.
        ::MessageBoxW(nullptr, toolkit::kSkinLoadFailedText, toolkit::kSkinLoadFailedTitle, MB_OK | MB_ICONERROR);
        ::ExitProcess(1);
    }
}

void Win32Host::RemoveCaptionStyle() {
    HWND window = GetHWND();
    if (!window) return;
    // Caption and maximise box out, clipping of siblings and children in
    // (the mask 0xFF3EFFFF, then 0x06000000).
    const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    ::SetWindowLongPtrW(window, GWL_STYLE,
                        (style & ~static_cast<LONG_PTR>(WS_CAPTION | WS_MAXIMIZEBOX)) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    // Not topmost: the extended-style bit follows the z-order, which
    // SetWindowPos changes.
    if (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST)
        ::SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Host::ResizeClient(toolkit::Size size) {
    // Without a non-client area the window is as large as its client area.
    if (HWND window = GetHWND())
        ::SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Host::ApplyScale(float scale) {
    m_Frame.SetScale(scale);
    m_Shadow.SetScale(scale);
}

void Win32Host::OnDpiChanged(UINT dpi, const RECT* suggested) {
    // A list drawn at the old scale goes; the user opens it again.
    m_Popup.Close(true);
    ApplyScale(ScaleOfDpi(dpi >= kMinDpi && dpi <= kMaxDpi ? dpi : WindowDpi(GetHWND())));
    HWND window = GetHWND();
    // The system's rectangle keeps the window under the cursor that carried
    // it to the other monitor; its size is the skin's at the new scale.
    if (suggested) {
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_NativeEdit.Refit(window);
    ::InvalidateRect(window, nullptr, FALSE);
}

void Win32Host::OnSize(UINT kind) {
    HWND window = GetHWND();
    if (kind == SIZE_MINIMIZED) return;
    RECT client{};
    ::GetClientRect(window, &client);
    m_Frame.Resize(toolkit::Size{client.right - client.left, client.bottom - client.top});
    const toolkit::Size skinCorner = m_Frame.Skin().roundCorner;
    if (skinCorner.cx != 0 || skinCorner.cy != 0) {
        const toolkit::Size corner{toolkit::ScaleLength(skinCorner.cx, m_Frame.Scale()),
                                   toolkit::ScaleLength(skinCorner.cy, m_Frame.Scale())};
        RECT bounds{};
        ::GetWindowRect(window, &bounds);
        // The region covers one more pixel than the window on each side:
        // CreateRoundRectRgn leaves out its right and bottom edges. The
        // system owns the region once it is set.
        HRGN region = ::CreateRoundRectRgn(0, 0, bounds.right - bounds.left + 1, bounds.bottom - bounds.top + 1,
                                           corner.cx, corner.cy);
        if (region && !::SetWindowRgn(window, region, TRUE)) ::DeleteObject(region);
    }
}

void Win32Host::OnPaint() {
    HWND window = GetHWND();
    // A layout invalidates what it moves: done before the update region is
    // taken.
    m_Frame.UpdateLayout();
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(window, &paint);
    if (!dc) return;
    RECT client{};
    ::GetClientRect(window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width > 0 && height > 0 && width <= toolkit::kMaxWindowSide && height <= toolkit::kMaxWindowSide) {
        // A new picture is painted whole.
        if (m_Surface.Fit(dc, width, height)) paint.rcPaint = client;
        const toolkit::Rect dirty = toolkit::Rect{paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right,
                                                  paint.rcPaint.bottom}
                                        .Intersect(toolkit::Rect{0, 0, width, height});
        if (!dirty.IsEmpty() && !m_Surface.Picture().IsEmpty()) {
            m_Surface.Draw(dc, dirty, m_Frame.Scale(), [&](toolkit::Canvas& canvas) { m_Frame.Paint(canvas, dirty); });
            ++m_PaintCount;
            m_LastPainted = dirty;
        }
    }
    ::EndPaint(window, &paint);
}

LRESULT Win32Host::OnSysCommand(WPARAM wParam, LPARAM lParam) {
    HWND window = GetHWND();
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        // Alt+F4 and the system menu close as the window's close request
        // with result 0, which the windows handle like their close button.
        ::SendMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    }
    const bool wasZoomed = ::IsZoomed(window) != FALSE;
    const LRESULT result = ::DefWindowProcW(window, WM_SYSCOMMAND, wParam, lParam);
    if (::IsWindow(window) && wasZoomed != (::IsZoomed(window) != FALSE)) {
        if (toolkit::CControlUI* maximise = m_Frame.FindControl(L"maxbtn")) maximise->SetVisible(wasZoomed);
        if (toolkit::CControlUI* restore = m_Frame.FindControl(L"restorebtn")) restore->SetVisible(!wasZoomed);
    }
    return result;
}

void Win32Host::ReleaseOwner() {
    HWND owner = m_ModalOwner;
    m_ModalOwner = nullptr;
    if (!owner || !::IsWindow(owner)) return;
    // Before this window goes: the system then activates the owner rather
    // than some other program's window.
    ::EnableWindow(owner, TRUE);
    ::SetFocus(owner);
}

LRESULT Win32Host::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = GetHWND();
    switch (message) {
    case WM_CREATE:
        OnCreate();
        return 0;
    case WM_NCCALCSIZE:
        if (wParam && ::IsZoomed(window)) {
            // Maximised, the window fills the work area and no more (not the
            // task bar).
            auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
            params->rgrc[0] = WorkAreaNear(window);
        }
        return 0;
    case WM_NCPAINT:
        return 0;
    case WM_NCACTIVATE:
        if (::IsIconic(window)) break;
        // Nothing of the frame is drawn; deactivating must still succeed.
        return wParam == 0 ? TRUE : FALSE;
    case WM_NCHITTEST: {
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::ScreenToClient(window, &point);
        return m_Frame.HitTest(toolkit::Point{point.x, point.y});
    }
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        if (::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
            const RECT& work = monitor.rcWork;
            info->ptMaxPosition = POINT{work.left - monitor.rcMonitor.left, work.top - monitor.rcMonitor.top};
            info->ptMaxTrackSize = POINT{work.right - work.left, work.bottom - work.top};
        }
        const toolkit::Size minimum = m_Frame.Skin().minInfo;
        info->ptMinTrackSize = POINT{toolkit::ScaleLength(minimum.cx, m_Frame.Scale()),
                                     toolkit::ScaleLength(minimum.cy, m_Frame.Scale())};
        return 0;
    }
    case WM_SIZE:
        OnSize(static_cast<UINT>(wParam));
        return 0;
    case kWmDpiChanged:
        OnDpiChanged(LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_SYSCOMMAND:
        return OnSysCommand(wParam, lParam);
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_MOUSEMOVE:
        if (!m_TrackingMouse) {
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
            m_TrackingMouse = ::TrackMouseEvent(&track) != FALSE;
        }
        m_Frame.OnMouseMove(PointOf(lParam));
        return 0;
    case WM_MOUSELEAVE:
        m_TrackingMouse = false;
        m_Frame.OnMouseLeave();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!m_NativeEdit.Handle()) ::SetFocus(window);
        m_Frame.OnMouseDown(PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        m_Frame.OnMouseUp(PointOf(lParam));
        return 0;
    case WM_KEYDOWN:
        // Escape does not close a skinned window by itself, and Enter has no
        // default button: the windows decide what their keys do (an open
        // list closes on Escape, a dialog answers as its close button).
        m_Frame.OnKeyDown(static_cast<uint32_t>(wParam), ::GetKeyState(VK_SHIFT) < 0);
        return 0;
    case WM_CHAR:
        m_Frame.OnChar(static_cast<uint32_t>(wParam));
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+Down and Alt+Up open and close a list, as F4 does; Alt with
        // other keys (Alt+F4) keeps the system's meaning.
        if (wParam == VK_DOWN || wParam == VK_UP) {
            m_Frame.OnKeyDown(toolkit::kVkF4, false);
            return 0;
        }
        break;
    case WM_MOUSEWHEEL:
        if (!PopupHandle()) break;
        m_Popup.Wheel(GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return 0;
    case WM_MOVE:
        // A list stays with its box: moved away from it, it closes.
        if (PopupHandle()) m_Popup.Close(true);
        break;
    case WM_TIMER:
        m_Frame.OnHostTimer(static_cast<uint32_t>(wParam));
        return 0;
    case WM_SETFOCUS:
        if (HWND field = m_NativeEdit.Handle()) {
            ::SetFocus(field);
        } else if (toolkit::CControlUI* focus = m_Frame.GetFocus(); focus && focus->IsAccessible()) {
            // The reader follows the keyboard from the window to its control.
            AccessibleEvent(toolkit::access::Event::kFocus, m_Frame.AccessibleIdOf(*focus));
        }
        return 0;
    case WM_GETOBJECT:
        // The client area's object; the system answers for the frame and
        // the rest.
        if (access::AsksForClient(lParam)) {
            if (!m_AccessView) m_AccessView = std::make_unique<toolkit::access::AccessibleView>(m_Frame);
            return access::ServeClientObject(m_Accessible, window, *m_AccessView, wParam);
        }
        break;
    case WM_COMMAND:
        if (m_NativeEdit.OnCommand(wParam, lParam)) return 0;
        break;
    case kDrainNotificationsMessage:
        m_DrainPosted = false;
        m_Frame.DrainAsyncNotifications();
        return 0;
    case WM_CLOSE:
        if (m_Frame.HandleWindowMessage(WM_CLOSE, wParam, lParam)) return 0;
        m_CloseResult = static_cast<int>(wParam);
        ReleaseOwner();
        ::DestroyWindow(window);
        return 0;
    case WM_NCDESTROY:
        DiscardQueuedMessages();
        return 0;
    case WM_DESTROY:
        if (m_RunsModal) {
            AccessibleEvent(toolkit::access::Event::kDialogEnd, toolkit::access::kSelf);
            m_RunsModal = false;
        }
        access::DisconnectClientObject(m_Accessible);
        m_Popup.Close(true);
        ReleaseOwner();
        m_NativeEdit.Close(window);
        for (const uint32_t id : m_Timers) ::KillTimer(window, id);
        m_Timers.clear();
        m_Frame.HandleWindowMessage(WM_DESTROY, wParam, lParam);
        return 0;
    default:
        break;
    }
    if (m_Frame.HandleWindowMessage(message, wParam, lParam)) return 0;
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void Win32Host::InvalidateRect(const toolkit::Rect& rect) {
    HWND window = GetHWND();
    if (!window) return;
    const RECT area{rect.left, rect.top, rect.right, rect.bottom};
    ::InvalidateRect(window, &area, FALSE);
}

bool Win32Host::StartTimer(uint32_t id, uint32_t intervalMs) {
    HWND window = GetHWND();
    // SetTimer with the id of a running timer restarts it.
    if (!window || !::SetTimer(window, id, intervalMs, nullptr)) return false;
    m_Timers.insert(id);
    return true;
}

void Win32Host::StopTimer(uint32_t id) {
    if (HWND window = GetHWND()) ::KillTimer(window, id);
    m_Timers.erase(id);
}

void Win32Host::ScheduleAsyncNotifications() {
    HWND window = GetHWND();
    if (!window || m_DrainPosted) return;
    m_DrainPosted = ::PostMessageW(window, kDrainNotificationsMessage, 0, 0) != FALSE;
}

void Win32Host::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (HWND window = GetHWND()) ::PostMessageW(window, message, wParam, lParam);
}

void Win32Host::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (HWND window = GetHWND()) ::SendMessageW(window, message, wParam, lParam);
}

void Win32Host::CaptureMouse(bool capture) {
    HWND window = GetHWND();
    if (capture && window) {
        ::SetCapture(window);
    } else if (::GetCapture() == window) {
        ::ReleaseCapture();
    }
}

uint32_t Win32Host::TickCount() const { return ::GetTickCount(); }

toolkit::Point Win32Host::CursorPosition() const {
    POINT point{};
    ::GetCursorPos(&point);
    if (HWND window = GetHWND()) ::ScreenToClient(window, &point);
    return toolkit::Point{point.x, point.y};
}

bool Win32Host::IsMaximized() const {
    HWND window = GetHWND();
    return window && ::IsZoomed(window);
}

void Win32Host::AccessibleEvent(toolkit::access::Event event, int32_t child) {
    HWND window = GetHWND();
    if (!window) return;
    // A focus event for a window without the keyboard would move the
    // reader away from where the user is.
    if (event == toolkit::access::Event::kFocus && ::GetFocus() != window) return;
    if (access::IsWindowEvent(event)) {
        ::NotifyWinEvent(access::MsaaEvent(event), window, OBJID_WINDOW, CHILDID_SELF);
    } else {
        ::NotifyWinEvent(access::MsaaEvent(event), window, OBJID_CLIENT, child);
    }
}

void Win32Host::FocusChanged(toolkit::CControlUI* focus) {
    toolkit::CEditUI* edit = toolkit::As<toolkit::CEditUI>(focus);
    if (edit && edit->IsEnabled() && edit->IsVisibleOnScreen()) {
        m_NativeEdit.Open(GetHWND(), edit);
    } else {
        m_NativeEdit.Close(GetHWND());
    }
}

int Win32Host::RunModal() {
    HWND window = GetHWND();
    if (!window) return -1;
    m_CloseResult = -1;
    HWND owner = ::GetWindow(window, GW_OWNER);
    ::ShowWindow(window, SW_SHOWNORMAL);
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        m_ModalOwner = owner;
    }
    // A reader announces a dialog over its owner (and an alert as one) once
    // it shows; its end is told when the window goes. The main window runs
    // here too, and is no dialog.
    if (owner) {
        m_RunsModal = true;
        AccessibleEvent(toolkit::access::Event::kDialogStart, toolkit::access::kSelf);
        if (m_Frame.AccessibleWindowRole() == toolkit::access::Role::kAlert)
            AccessibleEvent(toolkit::access::Event::kAlert, toolkit::access::kSelf);
    }
    bool quit = false;

    WPARAM quitCode = 0;
    MSG message{};
    while (::IsWindow(window)) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            quit = true;
            quitCode = message.wParam;
            break;
        }
        if (got == -1) break;
        if (message.message == WM_CLOSE && message.hwnd == window) m_CloseResult = static_cast<int>(message.wParam);
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // However the loop ended (closed, destroyed, quit), the owner is usable
    // again.
    ReleaseOwner();
    if (quit) ::PostQuitMessage(static_cast<int>(quitCode));
    return m_CloseResult;
}

void Win32Host::CenterWindow() {
    HWND window = GetHWND();
    if (!window) return;
    RECT bounds{};
    ::GetWindowRect(window, &bounds);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    HWND owner = ::GetWindow(window, GW_OWNER);
    const RECT work = WorkAreaNear(owner ? owner : window);
    RECT over = work;
    if (owner && !::IsIconic(owner)) ::GetWindowRect(owner, &over);
    int x = over.left + ((over.right - over.left) - width) / 2;
    int y = over.top + ((over.bottom - over.top) - height) / 2;
    if (x < work.left) {
        x = work.left;
    } else if (x + width > work.right) {
        x = work.right - width;
    }
    if (y < work.top) {
        y = work.top;
    } else if (y + height > work.bottom) {
        y = work.bottom - height;
    }
    ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Host::SetIcon(int resourceId) {
    HWND window = GetHWND();
    if (!window) return;
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    platform::IconHandle largeIcon(static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(resourceId), IMAGE_ICON,
                                                     ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON),
                                                     LR_DEFAULTCOLOR)));
    platform::IconHandle smallIcon(static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(resourceId), IMAGE_ICON,
                                                     ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                                     LR_DEFAULTCOLOR)));
    // The window keeps using the icons it is given: the old ones go only
    // after the new ones are in.
    if (largeIcon) ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcon.Get()));
    if (smallIcon) ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon.Get()));
    if (largeIcon) m_LargeIcon = std::move(largeIcon);
    if (smallIcon) m_SmallIcon = std::move(smallIcon);
}

void Win32Host::BringToFront() {
    if (HWND window = GetHWND()) ::SetForegroundWindow(window);
}

void Win32Host::PumpBriefly() {
    if (HWND window = GetHWND()) PumpMessagesFor(window);
}

std::optional<std::wstring> Win32Host::BrowseForFolder(const std::wstring& title) {
    return ChooseFolder(GetHWND(), title);
}

std::unique_ptr<toolkit::IOwnedWindow> Win32Host::CreateOwnedWindow(toolkit::CSkinFrame& frame,
                                                                         const std::wstring& title, uint32_t style) {
    auto owned = std::make_unique<OwnedWindow>(frame);
    if (!owned->Host().CreateWindowFor(GetHWND(), title, style, 0)) return nullptr;
    return owned;
}

bool Win32Host::OpenPopup(toolkit::IPopupContent& content, const toolkit::Rect& rect) {
    HWND window = GetHWND();
    if (!window || rect.IsEmpty()) return false;
    POINT topLeft{rect.left, rect.top};
    ::ClientToScreen(window, &topLeft);
    const RECT onScreen{topLeft.x, topLeft.y, topLeft.x + rect.Width(), topLeft.y + rect.Height()};
    return m_Popup.Open(window, content, onScreen, m_Frame.Scale());
}

void Win32Host::InvalidatePopup() { m_Popup.Repaint(); }

void Win32Host::ClosePopup() { m_Popup.Close(false); }

toolkit::Rect Win32Host::PopupArea() const {
    HWND window = GetHWND();
    RECT work = WorkAreaNear(window);
    POINT corners[2] = {{work.left, work.top}, {work.right, work.bottom}};
    if (window) ::MapWindowPoints(nullptr, window, corners, 2);
    return toolkit::Rect{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

toolkit::CrossThreadPoster Win32Host::MakeCrossThreadPoster() {
    // The handle is read once; once the window is destroyed PostMessageW
    // fails rather than reach another window (handles are not reused at
    // once), and messages still queued then are discarded by
    // WM_NCDESTROY.
    HWND window = GetHWND();
    return [window](uint32_t message, uintptr_t wParam, intptr_t lParam) {
        return window && ::PostMessageW(window, message, wParam, lParam) != FALSE;
    };
}

void Win32Host::DiscardQueuedMessages() {
    HWND window = GetHWND();
    MSG message{};
    // Posted messages only: painting and timers are not queued entries, and
    // a bound keeps a poster that never stops from holding the window here.
    for (int taken = 0; taken < kMaxDiscardedMessages &&
                        ::PeekMessageW(&message, window, 0, 0, PM_REMOVE | PM_NOYIELD | PM_QS_POSTMESSAGE);
         ++taken) {
        if (message.message == WM_QUIT) {
            // Not the window's: the application loop must still see it.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        m_Frame.DiscardWindowMessage(message.message, message.wParam, message.lParam);
    }
}

}  // namespace host
