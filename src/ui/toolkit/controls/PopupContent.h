#pragma once
// What a pop-up shows (a combo's open list): a surface of its own that the
// host puts on screen beside the window, paints through the content and
// hands the mouse over it to. The window keeps the keyboard (its control
// moves the pop-up's selection), and the host closes the pop-up when the
// user clicks anywhere else or the window loses the input.
#include "ui/toolkit/geometry/Geometry.h"

namespace toolkit {

class Canvas;
namespace access {
class IAccessibleTree;
}

class IPopupContent {
public:
    virtual ~IPopupContent() = default;
    // Paints the whole pop-up; coordinates are the pop-up's own (0,0 at
    // its top left), device pixels.
    virtual void PaintPopup(Canvas& canvas) = 0;
    // The mouse over the pop-up, in its own coordinates.
    virtual void PopupMouseMove(Point point) = 0;
    // A click on the pop-up (button released over it).
    virtual void PopupClick(Point point) = 0;
    // The wheel turned over the pop-up: notches, positive away from the
    // user.
    virtual void PopupWheel(int notches) = 0;
    // The host closed the pop-up (a click elsewhere, the window lost the
    // input, the window goes); the content is not called again.
    virtual void PopupClosed() = 0;
    // What a screen reader reads of the pop-up (its coordinates), for as
    // long as it is open; its focused child is told to the reader whenever
    // the pop-up is painted again with another one.
    virtual access::IAccessibleTree& PopupAccessible() = 0;

};

}  // namespace toolkit
