#include "platform/CrashFilter.h"

#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <cerrno>

namespace platform {

namespace {

std::atomic<CrashFilterFunction> g_Filter{nullptr};
std::atomic<uint32_t> g_WaitMs{0};
std::atomic<bool> g_Crashed{false};
bool g_Ready = false;  // the thread and semaphores below exist
sem_t g_Go;            // posted by the first crash (sem_post is async-signal-safe)
sem_t g_Done;          // posted once the filter has returned

void* RunFilterOnCrash(void*) {
    while (::sem_wait(&g_Go) != 0 && errno == EINTR) {
    }
    if (const CrashFilterFunction filter = g_Filter.load()) filter();
    ::sem_post(&g_Done);
    return nullptr;
}

// SA_RESETHAND has put the default action back: returning re-runs the
// faulting instruction (or abort raises again) and the process ends as it
// would have without the filter. Every crashed thread waits for the one
// report; a post is passed on so that the next waiter sees it too.
void OnFatalSignal(int) {
    if (!g_Crashed.exchange(true)) ::sem_post(&g_Go);
    timespec deadline{};
    ::clock_gettime(CLOCK_REALTIME, &deadline);
    const uint32_t waitMs = g_WaitMs.load();
    deadline.tv_sec += static_cast<time_t>(waitMs / 1000);
    deadline.tv_nsec += static_cast<long>(waitMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    int waited;
    while ((waited = ::sem_timedwait(&g_Done, &deadline)) != 0 && errno == EINTR) {
    }
    if (waited == 0) ::sem_post(&g_Done);
}

}  // namespace

bool SetCrashFilter(CrashFilterFunction filter, uint32_t waitMs) {
    if (!g_Ready) {
        if (::sem_init(&g_Go, 0, 0) != 0) return false;
        if (::sem_init(&g_Done, 0, 0) != 0) {
            ::sem_destroy(&g_Go);
            return false;
        }
        pthread_t thread;
        if (::pthread_create(&thread, nullptr, &RunFilterOnCrash, nullptr) != 0) {
            ::sem_destroy(&g_Go);
            ::sem_destroy(&g_Done);
            return false;
        }
        ::pthread_detach(thread);
        g_Ready = true;
    }
    g_Filter = filter;
    g_WaitMs = waitMs;
    struct sigaction action {};
    action.sa_handler = &OnFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) ::sigaction(signal, &action, nullptr);
    return true;
}

}  // namespace platform
