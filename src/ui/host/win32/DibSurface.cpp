/*
 * Keeps a window's picture in a top-down 32-bit DIB section selected into a memory device context.
 * Fit remakes both only when the size changes. Draw clears a rectangle, lets a canvas paint
 * straight into the section's memory, then copies that rectangle out through Show. GdiFlush runs
 * before each write and each copy, because the toolkit writes the memory directly.
 */
#include "ui/host/win32/DibSurface.h"

#include "ui/toolkit/paint/Canvas.h"

#include <algorithm>

namespace host {

bool DibSurface::Fit(HDC dc, int width, int height) {
    // At the same size with a section in place, the old pixels are kept, so the caller repaints
    // only what changed.
    if (m_Dib && m_Picture.width == width && m_Picture.height == height) return false;
    m_Picture = toolkit::Bitmap();
    // The section leaves the context before it is deleted.
    m_Dc.Reset();
    m_Dib.Reset();
    // Sides out of range leave no section and an empty Picture, yet still return true.
    if (width <= 0 || height <= 0 || width > toolkit::kMaxBitmapSide || height > toolkit::kMaxBitmapSide) return true;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down, as the toolkit's bitmaps
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_Dib.Reset(::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (m_Dib) m_Dc.Reset(::CreateCompatibleDC(dc));
    // When any step fails, both handles are dropped, so Show, which checks the context, draws
    // nothing.
    if (!m_Dib || !m_Dc || !bits || !::SelectObject(m_Dc.Get(), m_Dib.Get())) {
        m_Dc.Reset();
        m_Dib.Reset();
        return true;
    }
    m_Picture = toolkit::Bitmap::ViewOf(static_cast<uint32_t*>(bits), width, height);
    return true;
}

void DibSurface::BeginDrawing() { ::GdiFlush(); }

void DibSurface::Draw(HDC dc, const toolkit::Rect& rect, float scale,
                      const std::function<void(toolkit::Canvas&)>& paint) {
    // The rectangle is clipped to the picture: {-5, 0, 10, 10} on an 8 × 8 picture becomes {0, 0,
    // 8, 8}.
    const toolkit::Rect area = rect.Intersect(toolkit::Rect{0, 0, m_Picture.width, m_Picture.height});
    if (m_Picture.IsEmpty() || area.IsEmpty()) return;
    BeginDrawing();
    // Cleared to zero so that paint starts on an empty area.
    for (int y = area.top; y < area.bottom; ++y)
        std::fill(m_Picture.Row(y) + area.left, m_Picture.Row(y) + area.right, 0u);
    toolkit::Canvas canvas(m_Picture, scale);
    paint(canvas);
    Show(dc, area);
}

void DibSurface::Show(HDC dc, const toolkit::Rect& rect) {
    if (!m_Dc || rect.IsEmpty()) return;
    // The section's memory was written behind GDI's back: nothing of GDI's
    // may be waiting on it when it is read.
    ::GdiFlush();
    ::BitBlt(dc, rect.left, rect.top, rect.Width(), rect.Height(), m_Dc.Get(), rect.left, rect.top, SRCCOPY);
}

}  // namespace host
