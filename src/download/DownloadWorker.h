#pragma once
// The "ABDEF" worker of a downloader and its restart rules.
//
// Start from any other thread follows the restart pattern: wait for the
// previous worker thread, then start and resume a new one. Start from the
// worker itself (a status receiver answering 1005 on the thread that
// reported it) cannot wait for its own thread: it makes the worker run the
// attempt once more after the current run has returned.
#include "utils/Thread.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace download {

class DownloadWorker {
public:
    using Attempt = std::function<void()>;

    explicit DownloadWorker(Attempt attempt);
    // Stop(): the owner aborts its transfer first, then lets this go.
    ~DownloadWorker();
    DownloadWorker(const DownloadWorker&) = delete;
    DownloadWorker& operator=(const DownloadWorker&) = delete;

    // Creates the worker thread suspended, so that the first Start only
    // resumes it. Optional; call before any Start.
    void PrepareSuspended();

    // Runs the attempt on the worker (see above). Returns at once, except
    // when a previous worker thread is still running: that one is waited for.
    void Start();

    // True on the worker thread while it runs an attempt.
    bool OnWorker() const;

    // Cancels a pending run-again and waits for the worker thread. Must not
    // be called from the worker.
    void Stop();

private:
    void Run();

    const Attempt m_Attempt;
    std::mutex m_StartLock;  // one restart at a time; held while waiting for the old thread
    mutable std::mutex m_StateLock;  // guards the three below; never held while waiting
    uint32_t m_WorkerId = 0;         // the running worker's thread id; 0 when none runs
    bool m_RunAgain = false;
    bool m_Stopping = false;
    bool m_Resumed = false;  // the prepared thread has been resumed
    std::unique_ptr<Utils::Thread> m_Thread;
};

}  // namespace download
