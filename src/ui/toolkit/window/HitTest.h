#pragma once
// The window's hit test as a function of its tree: resize borders from
// the "sizebox" margins (not when maximised), the caption band from the
// "caption" margins, where any control but a button, an option or a text
// drags the window.
#include "ui/toolkit/geometry/Geometry.h"

namespace toolkit {

class CControlUI;

// point and client in client coordinates (device pixels); caption and
// sizeBox already at the device scale. Returns a kHt… code.
int NonClientHitTest(CControlUI* root, const Rect& client, const Rect& caption, const Rect& sizeBox, bool maximized,
                     Point point);

}  // namespace toolkit
