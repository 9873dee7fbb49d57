#include "ui/host/win32/DibSurface.h"

namespace host {

bool DibSurface::Fit(HDC dc, int width, int height) {
    if (m_Dib && m_Picture.width == width && m_Picture.height == height) return false;
    m_Picture = toolkit::Bitmap();
    // The section leaves the context before it is deleted.
    m_Dc.Reset();
    m_Dib.Reset();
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
    if (!m_Dib || !m_Dc || !bits || !::SelectObject(m_Dc.Get(), m_Dib.Get())) {
        m_Dc.Reset();
        m_Dib.Reset();
        return true;
    }
    m_Picture = toolkit::Bitmap::ViewOf(static_cast<uint32_t*>(bits), width, height);
    return true;
}

void DibSurface::BeginDrawing() { ::GdiFlush(); }

void DibSurface::Show(HDC dc, const toolkit::Rect& rect) {
    if (!m_Dc || rect.IsEmpty()) return;
    // The section's memory was written behind GDI's back: nothing of GDI's
    // may be waiting on it when it is read.
    ::GdiFlush();
    ::BitBlt(dc, rect.left, rect.top, rect.Width(), rect.Height(), m_Dc.Get(), rect.left, rect.top, SRCCOPY);
}

}  // namespace host
