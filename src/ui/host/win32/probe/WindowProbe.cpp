/*
 * Thin wrappers over User32 and GDI that let tests inspect a window, give it input and pump this
 * thread's messages, each taking the HWND as void*. Queries read the window directly. Input goes
 * either as sent messages, handled before the call returns, or as posted ones, handled when the
 * window's thread pumps. Region queries copy the window region into a scratch region that
 * RegionHandle frees. DrainMessages is the core of PumpFor and PumpUntil and posts WM_QUIT again,
 * so the caller's outer loop still sees it.
 */
#include "ui/host/win32/probe/WindowProbe.h"

#include "platform/win32/GdiHandles.h"
#include "ui/host/win32/Dpi.h"
#include "ui/host/win32/MessageLoops.h"
#include "ui/host/win32/Win32Host.h"

#include <shlobj.h>

#include <vector>

namespace host::probe {
namespace {

HWND Hwnd(void* window) { return static_cast<HWND>(window); }

// EnumChildWindows calls this for every descendant window; text past 511 characters is cut, a
// window without text adds only the new line, and TRUE keeps the enumeration going.
BOOL CALLBACK AppendChildText(HWND child, LPARAM context) {
    wchar_t text[512] = {};
    const int length = ::GetWindowTextW(child, text, 512);
    auto* all = reinterpret_cast<std::wstring*>(context);
    all->append(text, static_cast<size_t>(length > 0 ? length : 0));
    all->push_back(L'\n');
    return TRUE;
}

LRESULT CALLBACK PlainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Ends the GetMessageW loop of ShowPlainWindowUntilClosed once the window is destroyed.
    if (message == WM_DESTROY) ::PostQuitMessage(0);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

bool ShowPlainWindowUntilClosed(const std::wstring& title) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &PlainWindowProcedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = L"NotavionPlainWindow";
    // Registration fails when the class is already registered in this process, as on a second
    // call, and then nothing is shown.
    if (!::RegisterClassW(&windowClass)) return false;
    // Where the installer's centred window goes, so that both cover the
    // same pixels.
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = 600, height = 400;
    // Centred in the work area: for a work area from 0,0 to 1920,1040 the window goes to x (1920 -
    // 600) / 2 = 660 and y (1040 - 400) / 2 = 320.
    HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, title.c_str(), WS_POPUP | WS_VISIBLE,
                                    work.left + (work.right - work.left - width) / 2,
                                    work.top + (work.bottom - work.top - height) / 2, width, height, nullptr, nullptr,
                                    windowClass.hInstance, nullptr);
    if (!window) return false;
    MSG message;
    // GetMessageW gives 0 on the quit message posted at WM_DESTROY and -1 on failure; both end the
    // loop, which still reports true.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return true;
}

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

uint32_t Style(void* window) { return static_cast<uint32_t>(::GetWindowLongPtrW(Hwnd(window), GWL_STYLE)); }
uint32_t ExStyle(void* window) { return static_cast<uint32_t>(::GetWindowLongPtrW(Hwnd(window), GWL_EXSTYLE)); }
void* Owner(void* window) { return ::GetWindow(Hwnd(window), GW_OWNER); }

std::wstring ClassName(void* window) {
    wchar_t name[256] = {};
    const int length = ::GetClassNameW(Hwnd(window), name, 256);
    return std::wstring(name, static_cast<size_t>(length > 0 ? length : 0));
}

void* FocusedWindow() { return ::GetFocus(); }

void* WindowIcon(void* window, bool large) {
    return reinterpret_cast<void*>(::SendMessageW(Hwnd(window), WM_GETICON, large ? ICON_BIG : ICON_SMALL, 0));
}

ScreenRect WorkArea(void* window) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    // MONITOR_DEFAULTTONEAREST gives a monitor even for a window off every screen; GetMonitorInfoW
    // needs cbSize set first.
    if (!::GetMonitorInfoW(::MonitorFromWindow(Hwnd(window), MONITOR_DEFAULTTONEAREST), &info)) return {};
    return ScreenRect{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

void* FindTopWindow(const std::wstring& className, const std::wstring& title) {
    return ::FindWindowW(className.c_str(), title.c_str());
}

std::wstring ChildTexts(void* window) {
    std::wstring texts;
    ::EnumChildWindows(Hwnd(window), &AppendChildText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

bool HasRegion(void* window) {
    platform::RegionHandle region(::CreateRectRgn(0, 0, 0, 0));
    if (!region) return false;
    // GetWindowRgn copies the window's region into the scratch region; NULLREGION, and ERROR for a
    // window without one, both count as no region.
    const int kind = ::GetWindowRgn(Hwnd(window), region.Get());
    return kind == SIMPLEREGION || kind == COMPLEXREGION;
}

bool RegionContains(void* window, int x, int y) {
    platform::RegionHandle region(::CreateRectRgn(0, 0, 0, 0));
    if (!region || ::GetWindowRgn(Hwnd(window), region.Get()) == ERROR) return false;
    return ::PtInRegion(region.Get(), x, y) != FALSE;
}

std::vector<uint8_t> RegionMask(void* window, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    // Starting at all 1 also covers a scratch region that could not be made.
    std::vector<uint8_t> mask(static_cast<size_t>(width) * static_cast<size_t>(height), 1);
    platform::RegionHandle region(::CreateRectRgn(0, 0, 0, 0));
    const int kind = region ? ::GetWindowRgn(Hwnd(window), region.Get()) : ERROR;
    if (kind != SIMPLEREGION && kind != COMPLEXREGION) return mask;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Row-major: in a 10-wide mask, pixel (3, 2) sits at 2 * 10 + 3 = 23.
            mask[static_cast<size_t>(y) * width + x] = ::PtInRegion(region.Get(), x, y) ? 1 : 0;
        }
    }
    return mask;
}

int HitTest(void* window, int x, int y) {
    POINT point{x, y};
    ::ClientToScreen(Hwnd(window), &point);
    // WM_NCHITTEST takes screen coordinates, hence ClientToScreen. Each coordinate is cut to 16
    // bits through short, so x -10 travels as 0xFFF6 and GET_X_LPARAM reads it back as -10.
    const LPARAM position = MAKELPARAM(static_cast<WORD>(static_cast<short>(point.x)), static_cast<WORD>(static_cast<short>(point.y)));
    return static_cast<int>(::SendMessageW(Hwnd(window), WM_NCHITTEST, 0, position));
}

// lParam 1 is a repeat count of one with every other key flag clear.
void KeyDown(void* window, uint32_t virtualKey) { ::SendMessageW(Hwnd(window), WM_KEYDOWN, virtualKey, 1); }

void SysCommand(void* window, uint32_t command) { ::SendMessageW(Hwnd(window), WM_SYSCOMMAND, command, 0); }

void MoveTo(void* window, int x, int y) {
    ::SetWindowPos(Hwnd(window), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SendDpiChanged(void* window, uint32_t dpi, const ScreenRect& suggested) {
    // The DPI fills both words of wParam, as the X and Y DPI. lParam points at this stack
    // rectangle, which outlives the handling only because the message is sent.
    RECT rect{suggested.left, suggested.top, suggested.right, suggested.bottom};
    ::SendMessageW(Hwnd(window), kWmDpiChanged, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&rect));
}

bool Post(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return ::PostMessageW(Hwnd(window), message, wParam, lParam) != FALSE;
}

std::vector<uint32_t> CaptureScreen(const ScreenRect& rect) {
    const int width = rect.Width();
    const int height = rect.Height();
    if (width <= 0 || height <= 0) return {};
    HDC screen = ::GetDC(nullptr);
    if (!screen) return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so the first row of bits is the top row of
    // rect.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    platform::BitmapHandle dib(::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    platform::DcHandle dc(::CreateCompatibleDC(screen));
    std::vector<uint32_t> pixels;
    if (dib && dc && bits) {
        platform::ScopedSelection selection(dc.Get(), dib.Get());
        // CAPTUREBLT includes layered windows in the copy; GdiFlush makes GDI finish writing bits
        // before they are read.
        if (selection.Selected() &&
            ::BitBlt(dc.Get(), 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY | CAPTUREBLT)) {
            ::GdiFlush();
            const auto* begin = static_cast<const uint32_t*>(bits);
            pixels.assign(begin, begin + static_cast<size_t>(width) * static_cast<size_t>(height));
            // Sets the top byte to FF so each pixel reads 0xFFRRGGBB, whatever BitBlt left there.
            for (uint32_t& pixel : pixels) pixel |= 0xFF000000u;
        }
    }
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

void RepaintNow(void* window) {
    ::RedrawWindow(Hwnd(window), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

int DrainMessages() {
    int handled = 0;
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // A quit message is posted again, not counted, and stops the draining, which leaves it for
        // the caller's own loop.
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
        // Unsigned subtraction survives the tick counter wrapping: a start of 0xFFFFFFF0 and a now
        // of 0x10 give 0x20, 32 ms.
        const DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= ms) return;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
    }
}

bool PumpUntil(const std::function<bool()>& done, uint32_t deadlineMs) {
    // A condition may turn true without a message of this thread (another
    // process's window, the X server's answer reaching Wine): asked again
    // at least this often.
    constexpr DWORD kRecheckMs = 10;
    const ULONGLONG start = ::GetTickCount64();
    for (;;) {
        MSG quit{};
        // A quit message still queued, which DrainMessages leaves by posting it again, ends the
        // pump at once with done()'s answer rather than spinning until the deadline.
        if (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) return done();
        DrainMessages();
        if (done()) return true;
        const ULONGLONG elapsed = ::GetTickCount64() - start;
        if (elapsed >= deadlineMs) return false;
        // The wait lasts until the next message, but never longer than 10 ms or the time left:
        // with 25 ms allowed and 20 gone, it waits 5.
        const DWORD left = static_cast<DWORD>(deadlineMs - elapsed);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, left < kRecheckMs ? left : kRecheckMs, QS_ALLINPUT);
    }
}

bool PostClick(void* window, int x, int y) {
    HWND handle = static_cast<HWND>(window);
    const LPARAM at = MAKELPARAM(x, y);
    // && stops at the first post that fails, so the later messages of the click are then not
    // posted.
    return ::PostMessageW(handle, WM_MOUSEMOVE, 0, at) && ::PostMessageW(handle, WM_LBUTTONDOWN, MK_LBUTTON, at) &&
           ::PostMessageW(handle, WM_LBUTTONUP, 0, at);
}

void SelectFolder(void* dialog, const std::wstring& path) {
    // lParam names the folder by its path when wParam is TRUE; posted, so
    // that the answer never waits for the dialog. The text must outlive
    // the message: it is kept until another path is selected (the same
    // path selected again leaves it untouched while the dialog reads it).
    static std::wstring selecting;
    if (selecting != path) selecting = path;
    ::PostMessageW(static_cast<HWND>(dialog), BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(selecting.c_str()));
}

// Posts the OK button's click notification, as though the button had been pressed.
void PressFolderChooserOk(void* dialog) {
    ::PostMessageW(static_cast<HWND>(dialog), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

void CancelFolderChooser(void* dialog) {
    ::PostMessageW(static_cast<HWND>(dialog), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

}  // namespace host::probe
