// The yardstick of the installer's start-up benchmark: the least a Win32
// program does to show one window (a class, a window, its first paint),
// so that Wine's own start is measured beside the installer's.
#include "ui/host/win32/probe/WindowProbe.h"

int wmain() { return host::probe::ShowPlainWindowUntilClosed(L"NotavionEmptyWindow") ? 0 : 1; }
