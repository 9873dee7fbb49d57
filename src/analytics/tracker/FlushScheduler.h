#pragma once
// When the tracker uploads. Events that must go out at once run a flush-now
// step (up to 3 flush-all attempts while records are pending); the others
// only count as pending. The step runs on the caller's thread while uploads
// succeed and on a detached thread once one has failed, so a caller never
// waits on a dead network twice. State is process-wide, so a detached step
// never touches a destroyed tracker.
#include <chrono>

namespace corvel::tracking {

class FlushScheduler {
public:
    static constexpr int kAttempts = 3;

    static void ResetPending();
    static void AddPending(int count);
    static int Pending();

    // After a tracked event: the flush step, here or on the detached thread
    // (one at a time; steps that arrive while it runs join its next round).
    static void AfterEvent(bool flushNow);
    // One flush step under the process-wide flush-step mutex.
    static void FlushStep(bool flushNow);
    // At teardown: up to 3 flush-all attempts while records are pending.
    static void FlushAtTeardown();
    // One flush all when records are pending (the background sender's
    // step); the counter goes to 0 when it succeeds. True when it did.
    static bool FlushAllIfPending();
    // Waits at most limit for the detached thread to end its steps (an
    // upload it runs ends within the upload's own limits); true when no
    // detached step runs any more. Before libcurl is stopped at shutdown:
    // a transfer must never outlive the library it runs on.
    static bool WaitForDetachedSteps(std::chrono::milliseconds limit);

private:
    // deferredSteps deferred steps (one pause, then the pending count
    // raised by that many) and, when asked, a flush-now step, under the
    // flush-step mutex.
    static void RunStep(int deferredSteps, bool flushNow);
    // The detached thread: rounds of the waiting steps until none is left.
    static void RunDetachedSteps();
};

}  // namespace corvel::tracking
