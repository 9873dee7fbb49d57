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
#include "utils/Process.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace install {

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

    // child must outlive the reader.
    ChildStreamReader(Utils::ChildStreams& child, Utils::ChildStream stream);

    // Waits for the next chunk: true with got bytes (possibly 0), false
    // once the stream has ended or, after the child's exit, has nothing
    // more.
    bool Read(char* buffer, size_t size, size_t& got);

private:
    Utils::ChildStreams& m_Child;
    const Utils::ChildStream m_Stream;
    bool m_Exited = false;
    std::chrono::steady_clock::time_point m_DrainDeadline;
    size_t m_Drained = 0;
};

// Reads and discards a stream of the child until ChildStreamReader says it
// is over.
void DiscardStream(Utils::ChildStreams& child, Utils::ChildStream stream);

}  // namespace install
