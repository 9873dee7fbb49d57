#pragma once
// What a control may ask of the window it is in: repainting and layout, its
// timers, notifications, the keyboard focus, the device scale with the
// fonts and images at that scale, the other controls of the tree (an
// option's group), and telling the window when it goes, hides, shows or is
// disabled. SkinWindowBase answers it; a control sees nothing else of its
// window. Window thread only.
#include "ui/toolkit/access/Accessible.h"
#include "ui/toolkit/geometry/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>

namespace toolkit {

class CControlUI;
class FontSet;
class IPopupContent;
class ImageCache;

class IControlWindow {
public:
    virtual ~IControlWindow() = default;

    // Repaints rect (client coordinates) soon.
    virtual void Invalidate(const Rect& rect) = 0;
    // Lays the tree out again before the next paint.
    virtual void NeedLayout() = 0;

    // Ticks reach control every intervalMs until killed (see SkinWindowBase).
    virtual bool SetControlTimer(CControlUI* control, int id, uint32_t intervalMs) = 0;
    virtual void KillControlTimer(CControlUI* control, int id) = 0;

    // A notification of type from sender with its two values, now or
    // queued (async).
    virtual void RaiseNotification(CControlUI* sender, std::wstring type, int32_t wParam = 0, int32_t lParam = 0,
                                   bool async = false) = 0;

    virtual CControlUI* GetFocus() const = 0;
    virtual void SetFocus(CControlUI* control) = 0;
    // Whether the focus is drawn: once the keyboard has moved it.
    virtual bool ShowsFocusCues() const = 0;

    // The device scale (the monitor's DPI over 96) and what is drawn at it.
    virtual float Scale() const = 0;
    virtual FontSet& Fonts() = 0;
    virtual ImageCache& Images() = 0;

    // Visits every control of the tree, parents first.
    virtual void ForEachControl(const std::function<void(CControlUI&)>& visit) const = 0;

    // A pop-up beside the window (IWindowHost::OpenPopup and the rest):
    // false, and nothing shown, without a host.
    virtual bool OpenPopup(IPopupContent& content, const Rect& rect) = 0;
    virtual void InvalidatePopup() = 0;
    virtual void ClosePopup() = 0;
    virtual Rect PopupArea() const = 0;

    // A control's life, which the focus, the hover, the press and the
    // timers follow.
    virtual void ControlGone(CControlUI* control) = 0;
    virtual void ControlHidden(CControlUI* control) = 0;
    virtual void ControlShown(CControlUI* control) = 0;
    virtual void ControlDisabled(CControlUI* control) = 0;
    // Something a screen reader reads of control changed.
    virtual void AccessibleChanged(CControlUI* control, access::Change change) = 0;


protected:
    IControlWindow() = default;
    IControlWindow(const IControlWindow&) = default;
    IControlWindow& operator=(const IControlWindow&) = default;
};

}  // namespace toolkit
