#include "analytics/tracker/FlushScheduler.h"

#include "analytics/sdk/Sdk.h"
#include "analytics/sdk/SendStatus.h"
#include "platform/Debug.h"
#include "platform/Thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace corvel::tracking {

namespace {
std::atomic<int> g_Pending{0};
std::mutex g_FlushStepMutex;

// The steps waiting for the one detached thread that runs them. Each event
// after a failed upload used to get a thread of its own; while a flush held
// the step mutex for seconds, thousands of them piled up, each holding a
// stack. Steps that arrive while the thread is busy are merged into its
// next round instead: deferred steps into one count, flush-now steps into
// one flush-now step.
std::mutex g_DetachedLock;  // guards the three below; never held during a step
bool g_DetachedRunning = false;
int g_DeferredSteps = 0;
bool g_FlushNowWanted = false;

// Told when the detached thread ends its rounds. Never destroyed: the
// thread may still be ending while the process's statics go.
std::condition_variable& DetachedEnded() {
    static auto* ended = new std::condition_variable();
    return *ended;
}

// Flush all while records are pending; true once the queue went out.
bool FlushPending() {
    for (int attempt = 0; attempt < FlushScheduler::kAttempts && g_Pending > 0; ++attempt) {
        if (cv_analytics::Sdk::FlushAll()) {
            g_Pending = 0;
            return true;
        }
        platform::SleepMilliseconds(1);
    }
    return false;
}
}  // namespace

void FlushScheduler::ResetPending() { g_Pending = 0; }
void FlushScheduler::AddPending(int count) { g_Pending += count; }
int FlushScheduler::Pending() { return g_Pending; }

void FlushScheduler::FlushStep(bool flushNow) { RunStep(flushNow ? 0 : 1, flushNow); }

void FlushScheduler::RunStep(int deferredSteps, bool flushNow) {
    std::lock_guard<std::mutex> lock(g_FlushStepMutex);
    if (deferredSteps > 0) {
        platform::SleepMilliseconds(1);
        g_Pending += deferredSteps;
    }
    if (flushNow) FlushPending();
}

void FlushScheduler::RunDetachedSteps() {
    for (;;) {
        int deferredSteps = 0;
        bool flushNow = false;
        {
            std::lock_guard<std::mutex> lock(g_DetachedLock);
            if (g_DeferredSteps == 0 && !g_FlushNowWanted) {
                g_DetachedRunning = false;
                DetachedEnded().notify_all();
                return;
            }
            std::swap(deferredSteps, g_DeferredSteps);
            std::swap(flushNow, g_FlushNowWanted);
        }
        RunStep(deferredSteps, flushNow);
    }
}

void FlushScheduler::AfterEvent(bool flushNow) {
    if (cv_analytics::LastUploadSucceeded()) {
        FlushStep(flushNow);
        return;
    }
    platform::OutputDebugText(L"[Analytics] Sending messages asynchronously");
    {
        std::lock_guard<std::mutex> lock(g_DetachedLock);
        if (flushNow) g_FlushNowWanted = true;
        else ++g_DeferredSteps;
        if (g_DetachedRunning) return;  // the running thread takes this step in its next round
        g_DetachedRunning = true;
    }
    try {
        std::thread(RunDetachedSteps).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the caller runs the steps itself.
        RunDetachedSteps();
    }
}

void FlushScheduler::FlushAtTeardown() { FlushPending(); }

bool FlushScheduler::WaitForDetachedSteps(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(g_DetachedLock);
    return DetachedEnded().wait_for(lock, limit, [] { return !g_DetachedRunning; });
}

bool FlushScheduler::FlushAllIfPending() {
    if (g_Pending <= 0 || !cv_analytics::Sdk::FlushAll()) return false;
    g_Pending = 0;
    return true;
}

}  // namespace corvel::tracking
