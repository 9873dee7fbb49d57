/*
 * Maps a client point to a hit-test code. Resize borders are checked first, then the caption band,
 * then the class of the control under the point.
 */
#include "ui/toolkit/window/HitTest.h"

#include "ui/toolkit/controls/CControlUI.h"
#include "ui/toolkit/window/Messages.h"

namespace toolkit {

int NonClientHitTest(CControlUI* root, const Rect& client, const Rect& caption, const Rect& sizeBox, bool maximized,
                   Point point) {
    // Corners are tested before edges. With sizeBox 4 on every side and a 400 by 300 client, point
    // (2, 2) gives kHtTopLeft and point (200, 298) gives kHtBottom.
    if (!maximized) {
        const bool left = point.x < client.left + sizeBox.left;
        const bool right = point.x >= client.right - sizeBox.right;
        const bool top = point.y < client.top + sizeBox.top;
        const bool bottom = point.y >= client.bottom - sizeBox.bottom;
        if (top && left) return kHtTopLeft;
        if (top && right) return kHtTopRight;
        if (bottom && left) return kHtBottomLeft;
        if (bottom && right) return kHtBottomRight;
        if (top) return kHtTop;
        if (bottom) return kHtBottom;
        if (left) return kHtLeft;
        if (right) return kHtRight;
    }
    // The band's bottom lies caption.bottom below the client's top; it is not a margin from the
    // bottom. Caption "0,0,0,35" gives the top 35 pixels across the full width.
    const Rect band{client.left + caption.left, client.top + caption.top, client.right - caption.right,
                    client.top + caption.bottom};
    if (!band.Contains(point)) return kHtClient;
    // A point in the band over no control, or with no tree, stays client.
    CControlUI* control = root ? root->FindControlAt(point) : nullptr;
    if (!control) return kHtClient;
    const std::wstring_view kind = control->GetClass();
    if (kind == L"Button" || kind == L"Option" || kind == L"Text") return kHtClient;
    return kHtCaption;
}

}  // namespace toolkit
