/*
 * Finds the DPI a window is drawn at. It prefers the per-monitor answer and falls back to the
 * screen's, and any answer outside kMinDpi..kMaxDpi gives way.
 */
#include "ui/host/win32/Dpi.h"

namespace host {
namespace {

bool Plausible(UINT dpi) { return dpi >= kMinDpi && dpi <= kMaxDpi; }

UINT SystemDpi() {
    HDC screen = ::GetDC(nullptr);
    if (!screen) return kBaseDpi;
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    // A zero, negative or implausible value gives kBaseDpi.
    return dpi > 0 && Plausible(static_cast<UINT>(dpi)) ? static_cast<UINT>(dpi) : kBaseDpi;
}

}  // namespace

UINT WindowDpi(HWND window) {
    // Looked up, not imported: the program must start on Windows 7, which
    // has no such export.
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // Resolved once, on the first call; null where the export is missing.
    static const auto getDpiForWindow = [] {
        HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
        return user32 ? reinterpret_cast<GetDpiForWindowFunction>(
                            reinterpret_cast<void*>(::GetProcAddress(user32, "GetDpiForWindow")))
                      : nullptr;
    }();
    if (getDpiForWindow && window) {
        const UINT dpi = getDpiForWindow(window);
        // An implausible answer, such as 0, falls through to the system DPI.
        if (Plausible(dpi)) return dpi;
    }
    return SystemDpi();
}

}  // namespace host
