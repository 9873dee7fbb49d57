/*
 * Inspects and drives native windows through opaque handles, for tests. Each function casts the
 * handle with Hwnd and makes one Win32 call. A failed query gives an empty or zero result.
 * ChildTexts collects child window texts through an enumeration callback. DrainMessages and
 * PumpFor run the calling thread's queue so that sent and posted messages take effect before a
 * test checks the window again.
 */
#include "platform/WindowProbe.h"

#include "platform/win32/GdiHandles.h"

#include <vector>

namespace platform::probe {
namespace {

HWND Hwnd(void* window) { return static_cast<HWND>(window); }

// Appends each child's text and a newline, so a child with no text still adds an empty line. Text
// is cut at 511 characters. Returning TRUE keeps the enumeration going.
BOOL CALLBACK AppendChildText(HWND child, LPARAM context) {
    wchar_t text[512] = {};
    const int length = ::GetWindowTextW(child, text, 512);
    auto* all = reinterpret_cast<std::wstring*>(context);
    all->append(text, static_cast<size_t>(length > 0 ? length : 0));
    all->push_back(L'\n');
    return TRUE;
}

}  // namespace

// Only Exists tolerates a null handle. The other functions pass the handle straight to the system.
bool Exists(void* window) { return window && ::IsWindow(Hwnd(window)); }
bool IsVisible(void* window) { return ::IsWindowVisible(Hwnd(window)) != FALSE; }
bool IsEnabled(void* window) { return ::IsWindowEnabled(Hwnd(window)) != FALSE; }
bool IsMaximized(void* window) { return ::IsZoomed(Hwnd(window)) != FALSE; }

ScreenRect WindowRect(void* window) {
    RECT rect{};
    if (!::GetWindowRect(Hwnd(window), &rect)) return {};
    return ScreenRect{rect.left, rect.top, rect.right, rect.bottom};
}

ScreenRect ClientRect(void* window) {
    RECT rect{};
    if (!::GetClientRect(Hwnd(window), &rect)) return {};
    return ScreenRect{rect.left, rect.top, rect.right, rect.bottom};
}

// Style bits fit in 32 bits, so the narrowing drops nothing.
uint32_t Style(void* window) { return static_cast<uint32_t>(::GetWindowLongPtrW(Hwnd(window), GWL_STYLE)); }
uint32_t ExStyle(void* window) { return static_cast<uint32_t>(::GetWindowLongPtrW(Hwnd(window), GWL_EXSTYLE)); }
void* Owner(void* window) { return ::GetWindow(Hwnd(window), GW_OWNER); }

std::wstring ClassName(void* window) {
    wchar_t name[256] = {};
    const int length = ::GetClassNameW(Hwnd(window), name, 256);
    return std::wstring(name, static_cast<size_t>(length > 0 ? length : 0));
}

void* FocusedWindow() { return ::GetFocus(); }

void* FindTopWindow(const std::wstring& className, const std::wstring& title) {
    return ::FindWindowW(className.c_str(), title.c_str());
}

std::wstring ChildTexts(void* window) {
    std::wstring texts;
    ::EnumChildWindows(Hwnd(window), &AppendChildText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

bool HasRegion(void* window) {
    // GetWindowRgn copies into a region that already exists, so an empty one is made first.
    RegionHandle region(::CreateRectRgn(0, 0, 0, 0));
    if (!region) return false;
    const int kind = ::GetWindowRgn(Hwnd(window), region.Get());
    // NULLREGION and ERROR, which includes a window with no region, both count as none.
    return kind == SIMPLEREGION || kind == COMPLEXREGION;
}

bool RegionContains(void* window, int x, int y) {
    RegionHandle region(::CreateRectRgn(0, 0, 0, 0));
    if (!region || ::GetWindowRgn(Hwnd(window), region.Get()) == ERROR) return false;
    // The point is relative to the window's upper-left corner, not its client area.
    return ::PtInRegion(region.Get(), x, y) != FALSE;
}

int HitTest(void* window, int x, int y) {
    POINT point{x, y};
    ::ClientToScreen(Hwnd(window), &point);
    // Each coordinate packs as a signed 16-bit word: x = -5 becomes 0xFFFB in the low word.
    const LPARAM position = MAKELPARAM(static_cast<WORD>(static_cast<short>(point.x)), static_cast<WORD>(static_cast<short>(point.y)));
    return static_cast<int>(::SendMessageW(Hwnd(window), WM_NCHITTEST, 0, position));
}

// An lParam of 1 means a repeat count of one.
void KeyDown(void* window, uint32_t virtualKey) { ::SendMessageW(Hwnd(window), WM_KEYDOWN, virtualKey, 1); }

void SysCommand(void* window, uint32_t command) { ::SendMessageW(Hwnd(window), WM_SYSCOMMAND, command, 0); }

void MoveTo(void* window, int x, int y) {
    ::SetWindowPos(Hwnd(window), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Post(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return ::PostMessageW(Hwnd(window), message, wParam, lParam) != FALSE;
}

void RepaintNow(void* window) {
    ::RedrawWindow(Hwnd(window), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

int DrainMessages() {
    int handled = 0;
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
        ++handled;
    }
    return handled;
}

void PumpFor(uint32_t ms) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        DrainMessages();
        // Unsigned subtraction survives the counter's wrap: start 0xFFFFFF00 and now 0x100 give
        // 0x200.
        const DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= ms) return;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
    }
}

}  // namespace platform::probe
