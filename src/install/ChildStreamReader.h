#pragma once
// Reads one output stream of a runner's child (the package, the
// uninstaller) for as long as what arrives belongs to that child.
//
// While the child runs, reading waits as long as it takes. Once the child
// has exited, only what is already in the pipe is read, and writes still
// under way are waited for up to kDrainWaitMs: a program that the child
// started with inherited handles (the product a package starts at its end,
// say) can hold the pipe open long after, and nothing it writes belongs to
// this run. A successful read of 0 bytes (a write of nothing) is an empty
// chunk, never the end.
//
// A child that has reported its result is given a deadline (ExitDeadline):
// once it has passed, the reader treats the child as ended although it may
// still run, so that a child that never exits cannot hold its runner.
#include "utils/Process.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace install {

// When a child that has reported its result must have ended; set once, by
// the runner, read by the readers of both streams on their threads.
class ExitDeadline {
public:
    // Sets the deadline wait from now, unless one is set already.
    void ArmIn(std::chrono::milliseconds wait);
    bool Passed() const;
    // Milliseconds until the deadline (0 once passed); -1 while none is set.
    int RemainingMs() const;

private:
    static int64_t NowMs();
    std::atomic<int64_t> m_AtMs{-1};  // steady clock, -1: not set
};

class ChildStreamReader {
public:
    // How often the child's state is looked at while nothing arrives.
    static constexpr int kExitPollMs = 100;
    // After the exit: how long writes already under way are waited for.
    static constexpr int kDrainWaitMs = 300;
    // After the exit: at most this much more is read (a pipe holds far
    // less), so that a descendant that keeps writing cannot keep the
    // reader. An empty read counts as one byte.
    static constexpr size_t kDrainCapBytes = 1024 * 1024;

    // child (and deadline, when given) must outlive the reader.
    ChildStreamReader(Utils::ChildStreams& child, Utils::ChildStream stream, const ExitDeadline* deadline = nullptr);

    // Waits for the next chunk: true with got bytes (possibly 0), false
    // once the stream has ended or, after the child's exit, has nothing
    // more.
    bool Read(char* buffer, size_t size, size_t& got);

private:
    // The child has exited, or its deadline has passed.
    bool ChildIsOver() const;

    Utils::ChildStreams& m_Child;
    const Utils::ChildStream m_Stream;
    const ExitDeadline* const m_Deadline;
    bool m_Exited = false;
    std::chrono::steady_clock::time_point m_DrainDeadline;
    size_t m_Drained = 0;
};

// Reads and discards a stream of the child until ChildStreamReader says it
// is over.
void DiscardStream(Utils::ChildStreams& child, Utils::ChildStream stream, const ExitDeadline* deadline = nullptr);

}  // namespace install
