/*
 * Draws a drop shadow for an owner window in a separate layered, click-through pop-up. AttachTo
 * records the owner in a process-wide list and replaces the owner's window procedure with
 * OwnerHook. OwnerHook finds the shadow by HWND, lets OnOwnerMessage follow moves, sizes, shows,
 * paints and destruction, and then passes the message on. Refresh builds pixels from a nine-part
 * image or from the owner's window region, flips them into a bottom-up DIB and pushes them with
 * UpdateLayeredWindow. RegisterShadowClass must succeed first, because it looks up that function;
 * the setters repaint only while the shadow is visible.
 */
#include "ui/host/win32/CShadowWnd.h"

#include "platform/win32/GdiHandles.h"
#include "ui/toolkit/paint/Canvas.h"
#include "ui/toolkit/shadow/ShadowPixels.h"
#include "ui/toolkit/shadow/ShadowPlacement.h"
#include "ui/toolkit/shadow/ShadowRegionScan.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace host {
namespace {

// One class name serves every shadow in the process.
constexpr wchar_t kShadowClassName[] = L"SkinShadowWnd";

using UpdateLayeredWindowFunction = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*,
                                                  DWORD);

struct ShadowProcess {
    // Set on the first call even if registration then fails, so a failed registration is not tried
    // again.
    bool registered = false;
    UpdateLayeredWindowFunction updateLayeredWindow = nullptr;
    HINSTANCE instance = nullptr;
    // The pairs of owner window and shadow object searched by OwnerHook; the search is linear.
    std::vector<std::pair<HWND, CShadowWnd*>> owners;
};

ShadowProcess& Process() {
    static ShadowProcess process;
    return process;
}

CShadowWnd* ShadowOf(HWND owner) {
    for (const auto& [window, shadow] : Process().owners) {
        if (window == owner) return shadow;
    }
    return nullptr;
}

// The bitmap in composition order: Windows reads a bottom-up DIB, so the
// top row of pixels goes last.
void CopyFlipped(const uint32_t* topDown, int width, int height, void* bottomUp) {
    // With height 3, source row 0 goes to target row 2 and row 2 goes to row 0.
    auto* target = static_cast<uint32_t*>(bottomUp);
    for (int row = 0; row < height; ++row) {
        std::memcpy(target + static_cast<size_t>(height - 1 - row) * width, topDown + static_cast<size_t>(row) * width,
                    static_cast<size_t>(width) * sizeof(uint32_t));
    }
}

}  // namespace

CShadowWnd::CShadowWnd(ImageLoader loadImage) : m_LoadImage(std::move(loadImage)) {}

CShadowWnd::~CShadowWnd() {
    // Posts a close instead of destroying the window directly; the default procedure destroys the
    // window when it handles WM_CLOSE.
    if (m_Shadow && ::IsWindow(m_Shadow)) ::PostMessageW(m_Shadow, WM_CLOSE, 0, 0);
    auto& owners = Process().owners;
    // After this, OwnerHook no longer finds this object for its owner.
    owners.erase(std::remove_if(owners.begin(), owners.end(), [this](const auto& pair) { return pair.second == this; }),
                 owners.end());
}

bool CShadowWnd::RegisterShadowClass(HINSTANCE instance) {
    ShadowProcess& process = Process();
    // True only on the first call, and only if both the function lookup and the class registration
    // succeed.
    if (process.registered) return false;
    process.registered = true;
    HMODULE user32 = ::GetModuleHandleW(L"USER32.DLL");
    // USER32 is normally loaded already; LoadLibraryW is the fallback.
    if (!user32) user32 = ::LoadLibraryW(L"USER32.DLL");
    process.updateLayeredWindow =
        user32 ? reinterpret_cast<UpdateLayeredWindowFunction>(
                     reinterpret_cast<void*>(::GetProcAddress(user32, "UpdateLayeredWindow")))
               : nullptr;
    if (!process.updateLayeredWindow) return false;
    process.instance = instance;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &CShadowWnd::ShadowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // The system colour index plus one, as Windows expects for a class brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = kShadowClassName;
    if (!::RegisterClassExW(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        process.updateLayeredWindow = nullptr;
        return false;
    }
    return true;
}

LRESULT CALLBACK CShadowWnd::ShadowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A click that reaches the shadow must not take the activation from
    // its owner.
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void CShadowWnd::AttachShadow() { AttachTo(m_AttachOwner); }

void CShadowWnd::AttachTo(HWND owner) {
    ShadowProcess& process = Process();
    // Does nothing without UpdateLayeredWindow, without an owner, or when this shadow is already
    // attached.
    if (!process.updateLayeredWindow || !owner || m_Owner) return;
    process.owners.emplace_back(owner, this);
    m_Owner = owner;
    // Layered and transparent, so mouse input passes through; it has zero size until Refresh
    // places it.
    m_Shadow = ::CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, kShadowClassName, nullptr, WS_POPUPWINDOW,
                                 CW_USEDEFAULT, 0, 0, 0, owner, nullptr, process.instance, nullptr);
    const LONG_PTR style = ::GetWindowLongPtrW(owner, GWL_STYLE);
    // A hidden owner leaves the shadow enabled but not shown, a maximised or minimised owner
    // leaves it hidden, and a normal visible owner gets it shown and painted at once.
    if (!(style & WS_VISIBLE)) {
        m_State.m_Status = toolkit::kShadowEnabled;
    } else if (style & (WS_MAXIMIZE | WS_MINIMIZE)) {
        m_State.m_Status = toolkit::kShadowEnabled | toolkit::kShadowOwnerVisible;
    } else {
        m_State.m_Status = toolkit::kShadowEnabled | toolkit::kShadowVisible | toolkit::kShadowOwnerVisible;
        ::ShowWindow(m_Shadow, SW_SHOWNA);
        Refresh(owner);
    }
    // SetWindowLongPtrW returns the owner's previous procedure, which OwnerHook then calls for
    // every message.
    m_OwnerProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CShadowWnd::OwnerHook)));
}

LRESULT CALLBACK CShadowWnd::OwnerHook(HWND owner, UINT message, WPARAM wParam, LPARAM lParam) {
    CShadowWnd* shadow = ShadowOf(owner);
    // Without a registered shadow the message goes to DefWindowProcW.
    if (!shadow) return ::DefWindowProcW(owner, message, wParam, lParam);
    // The procedure to pass on to is read before the message is acted on:
    // WM_NCDESTROY takes the pair (and so the shadow) out of the list.
    const WNDPROC previous = shadow->m_OwnerProc;
    shadow->OnOwnerMessage(owner, message, wParam, lParam);
    return previous ? ::CallWindowProcW(previous, owner, message, wParam, lParam)
                    : ::DefWindowProcW(owner, message, wParam, lParam);
}

void CShadowWnd::OnOwnerMessage(HWND owner, UINT message, WPARAM wParam, LPARAM lParam) {
    using toolkit::kShadowEnabled;
    using toolkit::kShadowOwnerVisible;
    using toolkit::kShadowVisible;
    switch (message) {
    case WM_DESTROY:
        if (m_Shadow && ::IsWindow(m_Shadow)) ::DestroyWindow(m_Shadow);
        m_Shadow = nullptr;
        break;
    case WM_MOVE:
        if (m_State.Has(kShadowVisible)) MoveToOwner(owner);
        break;
    case WM_SIZE:
        if (!m_State.Has(kShadowEnabled)) break;
        // A maximised or minimised owner has no shadow.
        if (wParam == SIZE_MAXIMIZED || wParam == SIZE_MINIMIZED) {
            ::ShowWindow(m_Shadow, SW_HIDE);
            m_State.Clear(kShadowVisible);
        } else if (::GetWindowLongPtrW(owner, GWL_STYLE) & WS_VISIBLE) {
            // The low word is the width and the high word the height. From 800×600, a resize to
            // 640×480 refreshes at once, while one to 1024×600 waits for WM_PAINT.
            const uint32_t size = static_cast<uint32_t>(lParam);
            const uint32_t width = size & 0xFFFF;
            const uint32_t height = size >> 16;
            const uint32_t lastWidth = m_State.m_LastOwnerSize & 0xFFFF;
            const uint32_t lastHeight = m_State.m_LastOwnerSize >> 16;
            // A shrinking owner has its new region already; a growing one
            // gets it later, so its shadow waits for the next paint.
            if (width <= lastWidth && height <= lastHeight) {
                Refresh(owner);
            } else {
                m_State.m_UpdatePending = true;
            }
            if (!m_State.Has(kShadowVisible)) {
                ::ShowWindow(m_Shadow, SW_SHOWNA);
                m_State.Set(kShadowVisible);
            }
        }
        // Recorded for every WM_SIZE while enabled, maximised and minimised included, so the next
        // comparison uses the latest size.
        m_State.m_LastOwnerSize = static_cast<uint32_t>(lParam);
        break;
    case WM_PAINT:
        if (m_State.m_UpdatePending) {
            Refresh(owner);
            m_State.m_UpdatePending = false;
        }
        break;
    case WM_ACTIVATE:
    case WM_EXITSIZEMOVE:
        if (m_State.Has(kShadowVisible)) Refresh(owner);
        break;
    case WM_SHOWWINDOW:
        if (!m_State.Has(kShadowEnabled)) break;
        if (!wParam) {
            ::ShowWindow(m_Shadow, SW_HIDE);
            m_State.Clear(kShadowVisible);
            m_State.Clear(kShadowOwnerVisible);
        } else if (!m_State.Has(kShadowOwnerVisible)) {
            m_State.m_UpdatePending = true;
            ::ShowWindow(m_Shadow, SW_SHOWNA);
            m_State.Set(kShadowVisible);
            m_State.Set(kShadowOwnerVisible);
        }
        break;
    case WM_NCDESTROY: {
        auto& owners = Process().owners;
        // Every pair for this owner is removed, so later shadow lookups for the HWND fail.
        owners.erase(std::remove_if(owners.begin(), owners.end(),
                                    [owner](const auto& pair) { return pair.first == owner; }),
                     owners.end());
        // The owner's procedure stays hooked until the window is gone;
        // nothing reaches the hook after this message.
        m_Owner = nullptr;
        break;
    }
    default:
        break;
    }
    (void)lParam;
}

// Moves the shadow without resizing it; its pixels stay as the last Refresh left them.
void CShadowWnd::MoveToOwner(HWND owner) {
    RECT rect;
    if (!::GetWindowRect(owner, &rect)) return;
    const toolkit::ShadowPlacement placement =
        toolkit::PlaceShadow(m_Settings, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (placement.IsEmpty()) return;
    ::SetWindowPos(m_Shadow, nullptr, placement.x, placement.y, 0, 0,
                   SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
}

void CShadowWnd::RenderIfVisible() {
    // Settings changes on a hidden or detached shadow are only stored, and take effect at the next
    // Refresh.
    if (m_Owner && m_State.Has(toolkit::kShadowVisible)) Refresh(m_Owner);
}

void CShadowWnd::SetScale(float scale) {
    // A scale of zero or below becomes 1; an unchanged scale does not repaint.
    const float next = scale > 0 ? scale : 1.0f;
    if (next == m_Scale) return;
    m_Scale = next;
    RenderIfVisible();
}

bool CShadowWnd::SetShadowSize(int size) {
    if (!m_Settings.SetShadowSize(size)) return false;
    RenderIfVisible();
    return true;
}

bool CShadowWnd::SetShadowSharpness(int sharpness) {
    if (!m_Settings.SetShadowSharpness(sharpness)) return false;
    RenderIfVisible();
    return true;
}

bool CShadowWnd::SetShadowDarkness(int darkness) {
    if (!m_Settings.SetShadowDarkness(darkness)) return false;
    RenderIfVisible();
    return true;
}

bool CShadowWnd::SetShadowOffset(int x, int y) {
    if (!m_Settings.SetShadowOffset(x, y)) return false;
    RenderIfVisible();
    return true;
}

bool CShadowWnd::SetShadowColor(uint32_t color) {
    // Colour has no range check, so this always succeeds.
    m_Settings.SetShadowColor(color);
    RenderIfVisible();
    return true;
}

bool CShadowWnd::SetShadowImage(const toolkit::ShadowImage& image) {
    // If loading fails, the previous image and settings stay in place.
    std::shared_ptr<const toolkit::Image> loaded = m_LoadImage ? m_LoadImage(image.name) : nullptr;
    if (!loaded) return false;
    m_Image = std::move(loaded);
    m_Settings.SetShadowImage(image);
    RenderIfVisible();
    return true;
}

void CShadowWnd::Refresh(HWND owner) {
    const ShadowProcess& process = Process();
    // Without the window or the layered-window function nothing is drawn.
    if (!m_Shadow || !::IsWindow(m_Shadow) || !process.updateLayeredWindow) return;
    RECT rect;
    if (!::GetWindowRect(owner, &rect)) return;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // The owner's rectangle is in device pixels: the shadow's lengths too.
    const toolkit::ShadowSettings settings = m_Settings.AtScale(m_Scale);
    const toolkit::ShadowPlacement placement = toolkit::PlaceShadow(settings, rect.left, rect.top, width, height);
    if (placement.IsEmpty()) return;

    std::vector<uint32_t> pixels;
    // The image path is taken only when the settings name an image and the loader produced one;
    // otherwise the shadow follows the owner's region.
    if (const auto& image = m_Settings.Image(); image && m_Image) {
        toolkit::Bitmap bitmap(placement.width, placement.height);
        if (bitmap.IsEmpty()) return;
        // The corners in skin pixels, scaled by the canvas like any image's.
        toolkit::Canvas canvas(bitmap, m_Scale);
        toolkit::ImageValue value;
        value.file = image->name;
        // The corners are widened by the hole offset on each side, and the hole flag leaves the
        // middle undrawn.
        value.corner = toolkit::Rect{image->corners.left + image->holeOffset.left,
                                     image->corners.top + image->holeOffset.top,
                                     image->corners.right + image->holeOffset.right,
                                     image->corners.bottom + image->holeOffset.bottom};
        value.hole = true;
        canvas.DrawImage(*m_Image, toolkit::Rect{0, 0, placement.width, placement.height}, value);
        pixels = std::move(bitmap.pixels);
    } else {
        // The owner's region as the system holds it: the rounded corners the
        // window set on its last size change. No region, no shadow.
        platform::RegionHandle region(::CreateRectRgn(0, 0, 0, 0));
        const int kind = region ? ::GetWindowRgn(owner, region.Get()) : ERROR;
        // Stays empty when the owner has no region, or when the region could not be created.
        toolkit::RegionPredicate inRegion;
        if (kind == SIMPLEREGION || kind == COMPLEXREGION) {
            HRGN held = region.Get();
            inRegion = [held](int x, int y) { return ::PtInRegion(held, x, y) != FALSE; };
        }
        const std::vector<toolkit::ShadowSpan> rows = toolkit::ScanOwnerRegion(width, height, inRegion);
        toolkit::ShadowBitmap shadow = toolkit::RenderShadowPixels(settings, width, height, rows);
        // The pixel count must match the DIB made from the placement, or the copy below would
        // overrun.
        if (shadow.IsEmpty() || shadow.width != placement.width || shadow.height != placement.height) return;
        pixels = std::move(shadow.pixels);
    }

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = placement.width;
    info.bmiHeader.biHeight = placement.height;  // positive: bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(placement.width) * static_cast<DWORD>(placement.height) * 4;
    void* bits = nullptr;
    // With DIB_RGB_COLORS a null DC is accepted, and bits receives the DIB's memory.
    platform::BitmapHandle dib(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    platform::DcHandle dc(::CreateCompatibleDC(nullptr));
    if (!dib || !bits || !dc) return;
    CopyFlipped(pixels.data(), placement.width, placement.height, bits);
    // The DIB is selected into the memory DC only for this scope; the selection is undone when the
    // scope ends.
    platform::ScopedSelection selection(dc.Get(), dib.Get());
    if (!selection.Selected()) return;

    ::SetWindowPos(m_Shadow, nullptr, placement.x, placement.y, placement.width, placement.height,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    POINT position{placement.x, placement.y};
    SIZE size{placement.width, placement.height};
    POINT source{0, 0};
    // Constant alpha 255 with per-pixel alpha; ULW_ALPHA expects premultiplied pixels.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    process.updateLayeredWindow(m_Shadow, nullptr, &position, &size, dc.Get(), &source, 0, &blend, ULW_ALPHA);
    // Counts only the updates that reached UpdateLayeredWindow.
    ++m_Renders;
}

}  // namespace host
