#pragma once
// The process's last word on a crash. Windows: the unhandled-exception
// filter, which answers EXCEPTION_CONTINUE_SEARCH so that the system's own
// handling (ending the process) follows. POSIX: the fatal signals (SIGSEGV,
// SIGBUS, SIGILL, SIGFPE, SIGABRT), after which the signal's default action
// ends the process.
//
// The filter does not run on the thread that crashed: that thread may hold
// a lock the filter needs (the heap's, the analytics queue's), and waiting
// for it there would hang the process for ever, with its single-instance
// guard held. It runs on a thread made at registration, which only waits
// until then (nothing needs to be made in a crashed process), and the
// crashed thread waits for it at most the given time.
#include <cstdint>

namespace platform {

using CrashFilterFunction = void (*)();

// Replaces any earlier filter and its wait. On the first crash filter runs
// on the waiting thread, and the crashed thread (and any that crashes
// meanwhile) waits for it at most waitMs before the process ends. False
// when the waiting thread cannot be made: no filter is then set.
bool SetCrashFilter(CrashFilterFunction filter, uint32_t waitMs);

}  // namespace platform
