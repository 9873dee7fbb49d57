#pragma once
// Reads and discards what a child writes to its standard error, on a thread
// of its own, while the runner reads its standard output. Nobody wants the
// error output, but a child whose error pipe fills up blocks in its write
// and never ends, and the runner waits for it without a limit.
#include "install/ChildStreamReader.h"
#include "utils/Process.h"

#include <thread>

namespace install {

class ErrorDrain {
public:
    // Starts reading child's error output; child and deadline must outlive
    // this.
    ErrorDrain(Utils::ChildStreams& child, const ExitDeadline& deadline);
    // Waits until the error output is over: closed, or left behind by a
    // child that has exited or whose deadline has passed (ChildStreamReader).
    ~ErrorDrain();
    ErrorDrain(const ErrorDrain&) = delete;
    ErrorDrain& operator=(const ErrorDrain&) = delete;

private:
    std::thread m_Thread;
};

}  // namespace install
