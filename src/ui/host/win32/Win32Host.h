#pragma once
// The Win32 host of a skinned window: the HWND of one toolkit::CSkinFrame.
// It answers the frame's host calls with the system's (invalidation,
// SetTimer, posted messages, capture, cursor), turns window messages into
// the frame's input, paints through a DIB section, keeps the window
// frameless with the skin's drag band and rounded region, shows a native
// edit field over the focused edit control, runs the modal loop and owns
// the drop shadow. Everything is laid out at the window's monitor's scale
// and again when that changes (WM_DPICHANGED). Window thread only.
#include "platform/win32/GdiHandles.h"
#include "ui/host/win32/CNativeWnd.h"
#include "ui/host/win32/CShadowWnd.h"
#include "ui/host/win32/DibSurface.h"
#include "ui/host/win32/NativeEditField.h"
#include "ui/host/win32/PopupWindow.h"
#include "ui/host/win32/access/ClientAccessible.h"
#include "ui/toolkit/access/AccessibleView.h"
#include "ui/toolkit/window/WindowHost.h"

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace toolkit {
class CSkinFrame;
class CEditUI;
}  // namespace toolkit

namespace host {

// Drains the frame's queued notifications (a message of the application
// range, which the installer's own messages never use).
constexpr UINT kDrainNotificationsMessage = WM_APP + 0x3F00;

class Win32Host final : public CNativeWnd, public toolkit::IWindowHost {
public:
    explicit Win32Host(toolkit::CSkinFrame& frame);
    ~Win32Host() override;

    bool CreateWindowFor(HWND owner, const std::wstring& title, DWORD style, DWORD exStyle);
    int RunModal() override;
    // Paints since creation and the last rectangle painted, for tests and
    // benchmarks.
    unsigned PaintCount() const { return m_PaintCount; }
    toolkit::Rect LastPainted() const { return m_LastPainted; }

    CShadowWnd& ShadowWindow() { return m_Shadow; }

    // IWindowHost
    void InvalidateRect(const toolkit::Rect& rect) override;
    bool StartTimer(uint32_t id, uint32_t intervalMs) override;
    void StopTimer(uint32_t id) override;
    void ScheduleAsyncNotifications() override;
    void PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void CaptureMouse(bool capture) override;
    uint32_t TickCount() const override;
    toolkit::Point CursorPosition() const override;
    bool IsMaximized() const override;
    void RemoveCaptionStyle() override;
    void ResizeClient(toolkit::Size size) override;
    toolkit::ShadowAttributeTarget* Shadow() override { return &m_Shadow; }
    void FocusChanged(toolkit::CControlUI* focus) override;
    void CenterWindow() override;
    void SetIcon(int resourceId) override;
    void BringToFront() override;
    void PumpBriefly() override;
    std::optional<std::wstring> BrowseForFolder(const std::wstring& title) override;
    std::unique_ptr<toolkit::IOwnedWindow> CreateOwnedWindow(toolkit::CSkinFrame& frame, const std::wstring& title,
                                                             uint32_t style) override;
    toolkit::CrossThreadPoster MakeCrossThreadPoster() override;
    bool OpenPopup(toolkit::IPopupContent& content, const toolkit::Rect& rect) override;
    void InvalidatePopup() override;
    void ClosePopup() override;
    toolkit::Rect PopupArea() const override;
    // NotifyWinEvent on the client area's object (focus only while the
    // window has the keyboard).
    void AccessibleEvent(toolkit::access::Event event, int32_t child) override;
    // The open pop-up's window, or null (tests).
    HWND PopupHandle() const { return m_Popup.IsOpen() ? m_Popup.GetHWND() : nullptr; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnCreate();
    // The frame and its shadow at a device scale.
    void ApplyScale(float scale);
    // The window moved to a monitor of another DPI (or the user changed
    // the scale): everything is laid out and drawn again at it, in the
    // rectangle the system suggests.
    void OnDpiChanged(UINT dpi, const RECT* suggested);
    void OnSize(UINT kind);
    void OnPaint();
    LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
    void ReleaseOwner();
    // Hands the messages still queued for the window to the frame's
    // DiscardWindowMessage.
    void DiscardQueuedMessages();

    toolkit::CSkinFrame& m_Frame;
    CShadowWnd m_Shadow;

    // The painted picture, at the client size.
    DibSurface m_Surface;

    unsigned m_PaintCount = 0;
    toolkit::Rect m_LastPainted;

    std::set<uint32_t> m_Timers;
    bool m_DrainPosted = false;
    bool m_TrackingMouse = false;

    HWND m_ModalOwner = nullptr;
    int m_CloseResult = 0;

    platform::IconHandle m_LargeIcon;
    platform::IconHandle m_SmallIcon;

    NativeEditField m_NativeEdit;
    PopupWindow m_Popup;

    // What a screen reader reads of the window (WM_GETOBJECT), made on the
    // first asking; disconnected when the window goes.
    std::unique_ptr<toolkit::access::AccessibleView> m_AccessView;
    access::ClientAccessible* m_Accessible = nullptr;  // one reference held
    bool m_RunsModal = false;  // a dialog's modal run, whose end a reader hears


};

}  // namespace host
