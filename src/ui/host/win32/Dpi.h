#pragma once
// The scale a window is drawn at: its monitor's DPI over 96. The program
// declares per-monitor awareness in its manifest, so the system neither
// stretches its windows nor tells them a DPI other than their monitor's.
// Window thread.
#include "platform/win32/Win32.h"

namespace host {

// WM_DPICHANGED: the headers name it only for newer targets than ours
// (the program still starts on Windows 7, which never sends it).
constexpr UINT kWmDpiChanged = 0x02E0;

// The DPI at 100 %.
constexpr UINT kBaseDpi = 96;
// Scales beyond these are taken as a broken answer, not a display.
constexpr UINT kMinDpi = 48;
constexpr UINT kMaxDpi = 960;

// The DPI of window's monitor (GetDpiForWindow, from Windows 10 1607), or
// the system DPI where that is missing (the screen's LOGPIXELSX); kBaseDpi
// when neither answers within kMinDpi..kMaxDpi.
UINT WindowDpi(HWND window);

// The device scale of a DPI (1.0 at 96).
inline float ScaleOfDpi(UINT dpi) { return static_cast<float>(dpi) / static_cast<float>(kBaseDpi); }

}  // namespace host
