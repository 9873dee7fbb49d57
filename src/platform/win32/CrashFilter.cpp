#include "platform/CrashFilter.h"

#include "platform/win32/Win32.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<CrashFilterFunction> g_Filter{nullptr};
std::atomic<uint32_t> g_WaitMs{0};
std::atomic<bool> g_Crashed{false};
// Made once and kept for the process's life.
HANDLE g_Go = nullptr;    // set by the first crash
HANDLE g_Done = nullptr;  // set once the filter has returned

DWORD WINAPI RunFilterOnCrash(void*) {
    ::WaitForSingleObject(g_Go, INFINITE);
    if (const CrashFilterFunction filter = g_Filter.load()) filter();
    ::SetEvent(g_Done);
    return 0;
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS*) {
    if (!g_Crashed.exchange(true)) ::SetEvent(g_Go);
    ::WaitForSingleObject(g_Done, g_WaitMs.load());
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

bool SetCrashFilter(CrashFilterFunction filter, uint32_t waitMs) {
    if (!g_Go) {
        // Manual-reset events: set once, they stay set for every waiter.
        HANDLE go = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // CreateThread, not the C runtime's: the thread needs nothing of it
        // before the crash, and the filter's own calls set it up then.
        HANDLE thread = go && done ? ::CreateThread(nullptr, 0, &RunFilterOnCrash, nullptr, 0, nullptr) : nullptr;
        if (!thread) {
            if (go) ::CloseHandle(go);
            if (done) ::CloseHandle(done);
            return false;
        }
        ::CloseHandle(thread);
        g_Go = go;
        g_Done = done;
    }
    g_Filter = filter;
    g_WaitMs = waitMs;
    ::SetUnhandledExceptionFilter(&OnUnhandledException);
    return true;
}

}  // namespace platform
