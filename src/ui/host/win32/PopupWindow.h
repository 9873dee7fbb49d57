#pragma once
// The pop-up of a skinned window (a combo's open list): a borderless
// top-level window owned by it, which never takes the activation (the
// owner keeps the keyboard, whose control drives the pop-up), painted by
// its content through a DIB section. It holds the mouse capture while it
// is open, so that a press anywhere else closes it (and goes no further),
// as does the owner losing the activation or the capture being taken.
// Window thread only.
#include "platform/win32/Win32.h"
#include "ui/host/win32/CNativeWnd.h"
#include "ui/host/win32/DibSurface.h"
#include "ui/host/win32/access/ClientAccessible.h"
#include "ui/toolkit/controls/PopupContent.h"

namespace host {

class PopupWindow final : public CNativeWnd {
public:
    PopupWindow() = default;
    ~PopupWindow() override;

    // Shows content at rect (screen pixels) over owner, painted at scale;
    // an open pop-up closes first (its content hears it). False when the
    // window cannot be made. A screen reader reads the content's
    // PopupAccessible (WM_GETOBJECT) and hears its focused child.
    bool Open(HWND owner, toolkit::IPopupContent& content, const RECT& rect, float scale);
    // Closes the window; with tellContent the content hears PopupClosed.
    void Close(bool tellContent);
    bool IsOpen() const { return m_Content != nullptr; }
    // Paints the content again, and tells a reader when its focused child
    // changed.
    void Repaint();
    // The wheel, which reaches the owner (it has the focus): notches,
    // positive away from the user.
    void Wheel(int notches);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnPaint();
    void AnnounceFocus();

    float m_Scale = 1.0f;
    toolkit::IPopupContent* m_Content = nullptr;
    DibSurface m_Surface;
    bool m_Closing = false;
    int32_t m_Announced = 0;  // the focused child last told (0: none)
    access::ClientAccessible* m_Accessible = nullptr;  // one reference held

};

}  // namespace host
