#pragma once
// What tests and tools ask of a system window (an HWND passed as void*)
// and the input they give it, without the system's headers. Windows only.
// Window thread of the window, except where said.
#include "ui/toolkit/geometry/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host::probe {

// Screen coordinates (client coordinates for ClientRect).
using ScreenRect = toolkit::Rect;

// The yardstick of the start-up benchmark: registers a plain class, shows
// one 600 x 400 window with that title (white, painted by the system) and
// runs messages until it is closed. False when it cannot be shown.
bool ShowPlainWindowUntilClosed(const std::wstring& title);

bool Exists(void* window);
bool IsVisible(void* window);
bool IsEnabled(void* window);
bool IsMaximized(void* window);
// The window rectangle in screen coordinates (zero when gone).
ScreenRect WindowRect(void* window);
ScreenRect ClientRect(void* window);
uint32_t Style(void* window);
uint32_t ExStyle(void* window);
void* Owner(void* window);
std::wstring ClassName(void* window);
void* FocusedWindow();
// The icon the window shows in the task switcher (large) or its caption
// (small), as WM_GETICON answers; null without one.
void* WindowIcon(void* window, bool large);
// The work area of the monitor nearest to the window.
ScreenRect WorkArea(void* window);
// A top-level window of any process with that class and title, or null.
void* FindTopWindow(const std::wstring& className, const std::wstring& title);
// The texts of the window's child windows, each followed by a new line
// (a message box's text and buttons).
std::wstring ChildTexts(void* window);
// Whether the window has a region, and whether window pixel (x, y) lies in
// it (relative to the window's top-left corner).
bool HasRegion(void* window);
bool RegionContains(void* window, int x, int y);
// RegionContains for every pixel of a width x height window, row by row
// (1 inside); all 1 when the window has no region.
std::vector<uint8_t> RegionMask(void* window, int width, int height);
// The answer of WM_NCHITTEST at client point (x, y).
int HitTest(void* window, int x, int y);

// Input and commands, sent (not posted) unless said.
void KeyDown(void* window, uint32_t virtualKey);
void SysCommand(void* window, uint32_t command);
void MoveTo(void* window, int x, int y);
// What the system sends when the window's monitor changes its DPI (or the
// window moved to a monitor of another): the new DPI and the rectangle
// suggested for the window, in screen pixels.
void SendDpiChanged(void* window, uint32_t dpi, const ScreenRect& suggested);
// Posts a message; any thread.
bool Post(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Posts the mouse moving to client point (x, y), the left button going
// down and coming up there; any thread.
bool PostClick(void* window, int x, int y);
// What the screen shows in rect, read back from the display (a
// screenshot): rect.Width() x rect.Height() pixels 0xFFRRGGBB, top row
// first; empty when the screen cannot be read.
std::vector<uint32_t> CaptureScreen(const ScreenRect& rect);

// Calls hook with the system's folder chooser once the dialog is up on this
// thread (selected empty) and whenever its selection changes (selected:
// the name the dialog shows for the selected folder, empty without one),
// so that a test can answer it. An empty hook: none. Window thread of the
// dialog's owner.
using FolderChooserHook = std::function<void(void* dialog, const std::wstring& selected)>;
void SetFolderChooserHook(FolderChooserHook hook);
// In such a dialog: selects the folder at path (the selection changes
// later, when the dialog has found it), presses OK or Cancel; any thread.
void SelectFolder(void* dialog, const std::wstring& path);
void PressFolderChooserOk(void* dialog);
void CancelFolderChooser(void* dialog);

// Invalidates the whole client area and paints it before returning.
void RepaintNow(void* window);
// Handles the thread's waiting messages (none waited for); returns how
// many.
int DrainMessages();
// Handles the thread's messages for ms milliseconds.
void PumpFor(uint32_t ms);
// Handles the thread's messages until done() holds, asking it after each
// batch of messages and at least every few milliseconds, for at most
// deadlineMs; returns done()'s last answer. A quit message ends it and is
// posted again.
bool PumpUntil(const std::function<bool()>& done, uint32_t deadlineMs);

}  // namespace host::probe
