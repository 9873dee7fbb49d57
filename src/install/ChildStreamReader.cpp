/*
 * Implements the exit deadline and the bounded read loop. ExitDeadline keeps one steady-clock
 * millisecond stamp in an atomic, so the runner can arm it while both stream readers poll it from
 * their own threads. ChildStreamReader::Read turns the child's exit, or a passed deadline, into a
 * short drain window and then reports the stream as over. DiscardStream is the same loop with the
 * bytes thrown away.
 */
#include "install/ChildStreamReader.h"

#include "install/ReportLines.h"

namespace install {

void ExitDeadline::ArmIn(std::chrono::milliseconds wait) {
    int64_t unset = -1;
    // Exchanging only from -1 lets the first arming win: a later ArmIn, say the runner's after
    // ReadAllReports has armed it, never pushes the deadline back.
    m_AtMs.compare_exchange_strong(unset, NowMs() + static_cast<int64_t>(wait.count()));
}

bool ExitDeadline::Passed() const {
    const int64_t at = m_AtMs.load();
    return at >= 0 && NowMs() >= at;
}

int ExitDeadline::RemainingMs() const {
    const int64_t at = m_AtMs.load();
    if (at < 0) return -1;
    const int64_t left = at - NowMs();
    return left > 0 ? static_cast<int>(left) : 0;
}

int64_t ExitDeadline::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ChildStreamReader::ChildStreamReader(Utils::ChildStreams& child, Utils::ChildStream stream,
                                     const ExitDeadline* deadline)
    : m_Child(child), m_Stream(stream), m_Deadline(deadline) {}

bool ChildStreamReader::ChildIsOver() const {
    return m_Child.HasExited() || (m_Deadline && m_Deadline->Passed());
}

bool ChildStreamReader::Read(char* buffer, size_t size, size_t& got) {
    got = 0;
    for (;;) {
        if (!m_Exited && ChildIsOver()) {
            m_Exited = true;
            // The drain window is set once, at the first look that finds the child over: a child
            // seen exited at time t gives reads until t plus 300 ms.
            m_DrainDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDrainWaitMs);
        }
        int timeoutMs = kExitPollMs;
        if (m_Exited) {
            if (m_Drained >= kDrainCapBytes) return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                m_DrainDeadline - std::chrono::steady_clock::now());
            // What is in the pipe already is read even past the deadline.
            timeoutMs = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        switch (m_Child.Read(m_Stream, buffer, size, got, timeoutMs)) {
            case platform::ReadStatus::kData:
                // Counting an empty read as one byte means a descendant making endless writes of
                // nothing still reaches the cap and stops the reader.
                if (m_Exited) m_Drained += got > 0 ? got : 1;
                return true;
            case platform::ReadStatus::kEnd:
                return false;
            case platform::ReadStatus::kTimedOut:
                if (m_Exited) return false;
                break;  // look at the child again
        }
    }
}

void DiscardStream(Utils::ChildStreams& child, Utils::ChildStream stream, const ExitDeadline* deadline) {
    ChildStreamReader reader(child, stream, deadline);
    char buffer[kReadChunkBytes];
    size_t got = 0;
    while (reader.Read(buffer, sizeof buffer, got)) {
    }
}

}  // namespace install
