#pragma once
// The picture of a window: a top-down 32-bit DIB section whose memory the
// toolkit's canvas paints straight into (Picture is a view of it), and the
// memory device context it is shown from. Window thread.
#include "platform/win32/GdiHandles.h"
#include "platform/win32/Win32.h"
#include "ui/toolkit/geometry/Geometry.h"
#include "ui/toolkit/paint/Bitmap.h"

#include <functional>

namespace toolkit {
class Canvas;
}  // namespace toolkit

namespace host {

class DibSurface {
public:
    // Makes the section width × height, compatible with dc, unless it
    // already is; true when it was made anew (its pixels are undefined and
    // the whole picture must be painted). Without a section (sides out of
    // range, or the system refused) Picture is empty.
    bool Fit(HDC dc, int width, int height);

    // The section's pixels; write them only between BeginDrawing and Show.
    toolkit::Bitmap& Picture() { return m_Picture; }

    // Waits for what GDI still has queued on the section, before its
    // memory is written.
    void BeginDrawing();
    // Copies rect of the section to dc at the same place.
    void Show(HDC dc, const toolkit::Rect& rect);
    // rect of the picture cleared, drawn by paint through a canvas at
    // scale, and shown on dc; nothing without a section.
    void Draw(HDC dc, const toolkit::Rect& rect, float scale, const std::function<void(toolkit::Canvas&)>& paint);

private:
    // Declared before the device context, which goes first.
    platform::BitmapHandle m_Dib;
    platform::DcHandle m_Dc;
    toolkit::Bitmap m_Picture;  // a view of the section's memory
};

}  // namespace host
