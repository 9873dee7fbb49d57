#include "analytics/tracker/BackgroundSender.h"

#include "analytics/tracker/FlushScheduler.h"
#include "platform/Debug.h"
#include "platform/Thread.h"

#include <algorithm>
#include <system_error>

namespace corvel::tracking {

BackgroundSender::BackgroundSender(std::chrono::milliseconds period, Step step)
    : m_WaitSleeps(static_cast<int>(std::max<std::chrono::milliseconds::rep>(1, period / kSleep))),
      m_Step(std::move(step)) {}

BackgroundSender::~BackgroundSender() { Stop(); }

bool BackgroundSender::Start() {
    if (m_Thread.joinable()) return true;
    m_Stop = false;
    m_Running = true;
    try {
        m_Thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        m_Running = false;
        return false;
    }
    return true;
}

void BackgroundSender::Stop() {
    m_Stop = true;
    if (!m_Thread.joinable()) return;
    for (int poll = 0; poll < kStopPolls && m_Running; ++poll)
        platform::SleepMilliseconds(static_cast<uint32_t>(kStopPoll.count()));
    if (m_Running) platform::OutputDebugText(L"[Analytics] Background sender still busy; waiting for it to end");
    // Joined even after the polls: the thread still calls into the owner.
    m_Thread.join();
}

bool BackgroundSender::RunStep() {
    if (!m_Step) return false;
    try {
        return m_Step();
    } catch (...) {
        // Nothing may leave the thread: an escaping exception ends the
        // process, and the owner's teardown still completes the step.
        return false;
    }
}

void BackgroundSender::Run() {
    while (!m_Stop) {
        FlushScheduler::FlushAllIfPending();
        for (int sleep = 0; sleep < m_WaitSleeps && !m_Stop; ++sleep)
            platform::SleepMilliseconds(static_cast<uint32_t>(kSleep.count()));
        // The owner's teardown completes the profile and flushes what is
        // pending itself; going on here would only delay it.
        if (m_Stop) break;
        if (RunStep()) FlushScheduler::FlushStep(true);
        FlushScheduler::FlushAllIfPending();
    }
    m_Running = false;
}

}  // namespace corvel::tracking
