#include "platform/CrashFilter.h"

#include <signal.h>

#include <atomic>

namespace platform {

namespace {

std::atomic<CrashFilterFunction> g_Filter{nullptr};

// SA_RESETHAND has put the default action back: returning re-runs the
// faulting instruction (or abort raises again) and the process ends as it
// would have without the filter.
void OnFatalSignal(int) {
    if (const CrashFilterFunction filter = g_Filter.load()) filter();
}

}  // namespace

void SetCrashFilter(CrashFilterFunction filter) {
    g_Filter = filter;
    struct sigaction action {};
    action.sa_handler = &OnFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) ::sigaction(signal, &action, nullptr);
}

}  // namespace platform
