/*
 * Runs a downloader's attempt on one worker thread. The start lock serialises restarts and Stop's
 * join. The state lock guards who runs, a pending run-again and stopping. Run repeats the attempt
 * while a run-again is pending and no stop has begun.
 */
#include "download/DownloadWorker.h"

#include "platform/Thread.h"

namespace download {

namespace {
constexpr const wchar_t* kWorkerName = L"ABDEF";
}

DownloadWorker::DownloadWorker(Attempt attempt) : m_Attempt(std::move(attempt)) {}

DownloadWorker::~DownloadWorker() { Stop(); }

void DownloadWorker::PrepareSuspended() {
    std::lock_guard<std::mutex> start(m_StartLock);
    // A second call keeps the thread already prepared.
    if (m_Thread) return;
    m_Thread = std::make_unique<Utils::Thread>();
    m_Thread->Start(this, kWorkerName, [this](void*) {
        Run();
        return 0u;
    });
}

void DownloadWorker::Start() {
    {
        std::lock_guard<std::mutex> state(m_StateLock);
        if (m_Stopping) return;
        // On the worker, waiting for the old thread would mean waiting for itself. The flag makes
        // Run loop once more instead.
        if (m_WorkerId != 0 && m_WorkerId == platform::CurrentThreadId()) {
            m_RunAgain = true;
            return;
        }
    }
    std::lock_guard<std::mutex> start(m_StartLock);
    {
        std::lock_guard<std::mutex> state(m_StateLock);
        // Stop may have begun, and joined the worker, while this call waited
        // for the start lock; a thread started now would outlive the owner.
        if (m_Stopping) return;
        // Only the first Start resumes the prepared thread. Later calls take the restart path.
        if (m_Thread && !m_Resumed) {
            m_Resumed = true;
            m_Thread->Resume();
            return;
        }
        m_Resumed = true;
    }
    // This runs with the start lock held, so Stop cannot join between the wait for the old thread
    // and the start of the new one.
    Utils::RestartThread(m_Thread, this, kWorkerName, [this](void*) {
        Run();
        return 0u;
    });
}

bool DownloadWorker::OnWorker() const {
    std::lock_guard<std::mutex> state(m_StateLock);
    return m_WorkerId != 0 && m_WorkerId == platform::CurrentThreadId();
}

void DownloadWorker::Stop() {
    {
        std::lock_guard<std::mutex> state(m_StateLock);
        m_Stopping = true;
        // Cleared so that a worker ending its attempt returns instead of running again.
        m_RunAgain = false;
    }
    std::lock_guard<std::mutex> start(m_StartLock);
    // The join happens under the start lock, so a restart waiting on that lock then sees
    // m_Stopping and starts nothing.
    if (m_Thread) m_Thread->Join();
}

void DownloadWorker::Run() {
    {
        std::lock_guard<std::mutex> state(m_StateLock);
        m_WorkerId = platform::CurrentThreadId();
    }
    for (;;) {
        m_Attempt();
        // The flag is read under the lock as each attempt ends, so a Start from the worker during
        // the attempt is not lost.
        std::lock_guard<std::mutex> state(m_StateLock);
        if (m_RunAgain && !m_Stopping) {
            m_RunAgain = false;
            continue;
        }
        m_RunAgain = false;
        // Cleared before returning, so a later Start from any thread restarts instead of setting a
        // flag no loop will read.
        m_WorkerId = 0;
        return;
    }
}

}  // namespace download
