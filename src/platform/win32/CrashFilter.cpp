#include "platform/CrashFilter.h"

#include "platform/win32/Win32.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<CrashFilterFunction> g_Filter{nullptr};

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS*) {
    if (const CrashFilterFunction filter = g_Filter.load()) filter();
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void SetCrashFilter(CrashFilterFunction filter) {
    g_Filter = filter;
    ::SetUnhandledExceptionFilter(&OnUnhandledException);
}

}  // namespace platform
