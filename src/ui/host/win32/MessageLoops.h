#pragma once
// The thread's message loops outside a modal run: the application's loop
// and the brief pump a window runs while it waits for something of its
// own (Win32Window.h has the portable entry points). Window thread.
#include "platform/win32/Win32.h"

namespace host {

// Runs the thread's messages for about 100 ms while window (when not
// null) exists; a quit message ends it and is posted again.
void PumpMessagesFor(HWND window);

}  // namespace host
