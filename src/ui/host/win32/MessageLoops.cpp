#include "ui/host/win32/MessageLoops.h"

#include "ui/host/win32/Win32Window.h"

#include <mmsystem.h>

namespace host {
namespace {

// How long PumpMessagesFor runs the queue.
constexpr DWORD kBriefPumpMs = 100;

}  // namespace

void PumpMessagesFor(HWND handle) {
    const DWORD start = ::timeGetTime();
    bool handledOne = false;
    while (!handle || ::IsWindow(handle)) {
        const DWORD elapsed = ::timeGetTime() - start;
        if (handledOne && elapsed > kBriefPumpMs) return;
        // Waits for the next message, but never past the pumping time once
        // a message was handled, and not for ever before that either: a
        // quiet queue must not hold the caller.
        const DWORD wait = elapsed > kBriefPumpMs ? 0 : kBriefPumpMs - elapsed;
        MSG message{};
        if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (::MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT) == WAIT_TIMEOUT) {
                if (elapsed > kBriefPumpMs) return;
            }
            continue;
        }
        if (message.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
        handledOne = true;
    }
}

int RunMessageLoop() {
    MSG message{};
    for (;;) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(message.wParam);
        if (got == -1) return -1;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

}  // namespace host
