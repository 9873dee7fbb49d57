#pragma once
// The process's last word on a crash. Windows: the unhandled-exception
// filter, which answers EXCEPTION_CONTINUE_SEARCH so that the system's own
// handling (ending the process) follows. POSIX: the fatal signals (SIGSEGV,
// SIGBUS, SIGILL, SIGFPE, SIGABRT), after which the signal's default action
// ends the process.
namespace platform {

using CrashFilterFunction = void (*)();

// Replaces any earlier filter. filter runs on the thread that crashed.
void SetCrashFilter(CrashFilterFunction filter);

}  // namespace platform
