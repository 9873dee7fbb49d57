#pragma once
// What tests and tools ask of a system window (an HWND passed as void*)
// and the input they give it, without the system's headers. Windows only.
// Window thread of the window, except where said.
#include <cstdint>
#include <string>

namespace platform::probe {

struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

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
// A top-level window of any process with that class and title, or null.
void* FindTopWindow(const std::wstring& className, const std::wstring& title);
// The texts of the window's child windows, each followed by a new line
// (a message box's text and buttons).
std::wstring ChildTexts(void* window);
// Whether the window has a region, and whether window pixel (x, y) lies in
// it (relative to the window's top-left corner).
bool HasRegion(void* window);
bool RegionContains(void* window, int x, int y);
// The answer of WM_NCHITTEST at client point (x, y).
int HitTest(void* window, int x, int y);

// Input and commands, sent (not posted) unless said.
void KeyDown(void* window, uint32_t virtualKey);
void SysCommand(void* window, uint32_t command);
void MoveTo(void* window, int x, int y);
// Posts a message; any thread.
bool Post(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Invalidates the whole client area and paints it before returning.
void RepaintNow(void* window);
// Handles the thread's waiting messages (none waited for); returns how
// many.
int DrainMessages();
// Handles the thread's messages for ms milliseconds.
void PumpFor(uint32_t ms);

}  // namespace platform::probe
