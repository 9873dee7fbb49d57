#pragma once
// Owners of the GDI and USER objects the Windows side of the platform
// holds: device contexts made with CreateCompatibleDC, GDI objects (fonts,
// bitmaps, regions) and icons loaded without LR_SHARED, plus a scoped
// selection into a DC.
#include "platform/UniqueHandle.h"
#include "platform/win32/Win32.h"

namespace platform {

struct DcTraits {
    using Type = HDC;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type dc) noexcept { ::DeleteDC(dc); }
};
using DcHandle = UniqueHandle<DcTraits>;

// Fonts, bitmaps and regions are GDI objects, released by DeleteObject.
template <typename Object>
struct GdiObjectTraits {
    using Type = Object;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type object) noexcept { ::DeleteObject(object); }
};
using FontHandle = UniqueHandle<GdiObjectTraits<HFONT>>;
using BitmapHandle = UniqueHandle<GdiObjectTraits<HBITMAP>>;
using RegionHandle = UniqueHandle<GdiObjectTraits<HRGN>>;

struct IconTraits {
    using Type = HICON;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type icon) noexcept { ::DestroyIcon(icon); }
};
using IconHandle = UniqueHandle<IconTraits>;

// Selects an object into a DC for a scope: DeleteObject must not see an
// object still selected, so the previous one goes back first.
class ScopedSelection {
public:
    ScopedSelection(HDC dc, HGDIOBJ object) : m_Dc(dc), m_Previous(::SelectObject(dc, object)) {}
    ~ScopedSelection() {
        if (m_Previous && m_Previous != HGDI_ERROR) ::SelectObject(m_Dc, m_Previous);
    }
    ScopedSelection(const ScopedSelection&) = delete;
    ScopedSelection& operator=(const ScopedSelection&) = delete;
    bool Selected() const { return m_Previous && m_Previous != HGDI_ERROR; }

private:
    HDC m_Dc;
    HGDIOBJ m_Previous;
};

}  // namespace platform
