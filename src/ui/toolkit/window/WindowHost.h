#pragma once
// What the window logic needs from the window it runs in. The Win32 host
// implements it on an HWND; the headless host on a bitmap and a virtual
// clock. All calls come on the window thread.
#include "ui/toolkit/paint/Geometry.h"

#include <cstdint>

namespace toolkit {

class CControlUI;
class ShadowAttributeTarget;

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
    // once the skin is in (nothing where the window has no system frame).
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
};

}  // namespace toolkit
