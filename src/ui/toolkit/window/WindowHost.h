#pragma once
// What the window logic needs from the window it runs in. The Win32 host
// implements it on an HWND; the headless host on a bitmap and a virtual
// clock. All calls come on the window thread; only the poster that
// MakeCrossThreadPoster gives may be used on others.
#include "ui/toolkit/access/Accessible.h"
#include "ui/toolkit/controls/PopupContent.h"
#include "ui/toolkit/geometry/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace toolkit {

class CControlUI;
class CSkinFrame;
class ShadowAttributeTarget;

// A window made by IWindowHost::CreateOwnedWindow; letting it go destroys
// the window if it is still there.
class IOwnedWindow {
public:
    virtual ~IOwnedWindow() = default;
};

// Posts a window message from any thread, for as long as anyone holds it:
// false, and nothing posted, once the window is gone (whatever the
// message carries is then the caller's to free).
using CrossThreadPoster = std::function<bool(uint32_t message, uintptr_t wParam, intptr_t lParam)>;

class IWindowHost {
public:
    virtual ~IWindowHost() = default;

    // The rectangle (client coordinates) must be painted again.
    virtual void InvalidateRect(const Rect& rect) = 0;
    // Starts (or restarts) timer id every interval ms; the host calls
    // SkinWindowBase::OnHostTimer(id) on each tick. False when it cannot.
    virtual bool StartTimer(uint32_t id, uint32_t intervalMs) = 0;
    virtual void StopTimer(uint32_t id) = 0;
    // Queued notifications wait: the host calls
    // SkinWindowBase::DrainAsyncNotifications from its message processing.
    virtual void ScheduleAsyncNotifications() = 0;
    // Posts or sends a window message (Win32 numbers, window/Messages.h).
    virtual void PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
    virtual void SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
    // Runs the window modally until it closes; returns the close result.
    virtual int RunModal() = 0;
    // Mouse events keep going to the window while a button is down.
    virtual void CaptureMouse(bool capture) = 0;
    virtual uint32_t TickCount() const = 0;
    // The cursor in client coordinates.
    virtual Point CursorPosition() const = 0;
    virtual bool IsMaximized() const = 0;
    // Takes the caption and maximise-box bits out of the window's style,
    // puts clipping of siblings and children in and makes the window not
    // topmost, once the skin is in (nothing where the window has no
    // system frame).
    virtual void RemoveCaptionStyle() = 0;
    // Gives the window a client area of size (device pixels): the skin's
    // size, once it is loaded.
    virtual void ResizeClient(Size size) = 0;
    // The window's drop shadow, which the skin's shadow attributes go to;
    // null when the host draws none.
    virtual ShadowAttributeTarget* Shadow() = 0;
    // The keyboard focus moved to focus (null: no control has it). A host
    // with native text fields shows one over a focused edit control.
    virtual void FocusChanged(CControlUI* focus) = 0;

    // What the installer's windows ask of the window they live in.
    // Centres the window over its owner, or over the work area without one.
    virtual void CenterWindow() = 0;
    // The icon resource at the system's large and small sizes.
    virtual void SetIcon(int resourceId) = 0;
    // Brings the window to the front (SetForegroundWindow).
    virtual void BringToFront() = 0;
    // The thread's messages for about 100 ms while the window exists: it
    // returns once that time has passed, whether or not a message came.
    virtual void PumpBriefly() = 0;
    // The folder chooser, owned by this window: the chosen folder's path,
    // or nothing when the user cancels or the choice has no path.
    virtual std::optional<std::wstring> BrowseForFolder(const std::wstring& title) = 0;
    // A new window owned by this one, carrying frame: creating it loads
    // frame's skin (CSkinFrame::LoadFromResource) and runs its
    // OnWindowInit. Null when it cannot be created.
    virtual std::unique_ptr<IOwnedWindow> CreateOwnedWindow(CSkinFrame& frame, const std::wstring& title,
                                                            uint32_t style) = 0;
    // The window's poster for worker threads.
    virtual CrossThreadPoster MakeCrossThreadPoster() = 0;

    // A pop-up at rect (client coordinates of this window, device pixels;
    // it may reach beyond the window) showing content, which must stay
    // until the pop-up closes; one at a time (an open one is closed first,
    // with its PopupClosed). False when it cannot be shown.
    virtual bool OpenPopup(IPopupContent& content, const Rect& rect) = 0;
    // The pop-up's content changed: it is painted again.
    virtual void InvalidatePopup() = 0;
    // Closes the pop-up, without calling its PopupClosed (the caller knows).
    virtual void ClosePopup() = 0;
    // Where a pop-up may go, in client coordinates: the work area of the
    // window's monitor (headless: the window itself).
    virtual Rect PopupArea() const = 0;

    // Tells assistive technology of event on the object child (access::kSelf:
    // the window) of the window's client area.
    virtual void AccessibleEvent(access::Event event, int32_t child) = 0;

};

}  // namespace toolkit
