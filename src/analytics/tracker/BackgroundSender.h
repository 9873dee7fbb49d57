#pragma once
// The tracker's background sender: one thread that sends pending records
// without waiting for the next flush-now event. Each round it flushes all
// while records are pending, waits one period (in sleeps of 50 ms, so a
// stop is noticed within 50 ms), runs its owner's step (the tracker takes
// in a new location there and completes a deferred user profile), sends
// what that step stored with a flush-now step, and flushes all again while
// records are still pending.
//
// Lifetime: the step calls back into the owner, so the owner calls Stop()
// (or destroys the sender) before anything the step touches goes away.
// Stop() returns only once the thread has ended; there is no detached
// thread that could outlive its owner.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace corvel::tracking {

class BackgroundSender {
public:
    static constexpr std::chrono::milliseconds kDefaultPeriod{10000};
    static constexpr std::chrono::milliseconds kSleep{50};
    // Stop() polls the running flag this many times (6.3 s) before it
    // reports a sender that is still busy; it goes on waiting after that.
    static constexpr int kStopPolls = 63;
    static constexpr std::chrono::milliseconds kStopPoll{100};

    // Runs on the sender's thread after each wait; true when it stored
    // records that must go out at once. What it raises is dropped: the
    // round goes on as if it had stored nothing.
    using Step = std::function<bool()>;

    // period: the wait between rounds, at least one sleep.
    BackgroundSender(std::chrono::milliseconds period, Step step);
    ~BackgroundSender();  // Stop()
    BackgroundSender(const BackgroundSender&) = delete;
    BackgroundSender& operator=(const BackgroundSender&) = delete;

    // Starts the thread once. False when the system refuses a thread; the
    // sender then never runs and Stop() returns at once.
    bool Start();

    // Sets the stop flag and waits until the thread has ended: a sleeping
    // sender ends within one sleep, a flush in progress at its first failing
    // post. After kStopPolls polls it writes a debugger trace and keeps
    // waiting. Any thread but the sender's own; safe to call more than once.
    void Stop();

    // True from Start() until the thread's last step is done.
    bool Running() const { return m_Running; }

private:
    void Run();
    bool RunStep();

    const int m_WaitSleeps;
    const Step m_Step;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

}  // namespace corvel::tracking
