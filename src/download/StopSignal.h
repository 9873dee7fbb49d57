#pragma once
// A flag that ends a downloader's pauses early: raised once when the
// downloader goes away, after which every wait returns at once.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace download {

class StopSignal {
public:
    void Raise() {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Raised = true;
        }
        m_Wake.notify_all();
    }

    bool Raised() const {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Raised;
    }

    // Sleeps for the pause; false when the signal was raised before or
    // during it.
    bool Pause(std::chrono::milliseconds pause) {
        std::unique_lock<std::mutex> lock(m_Lock);
        return !m_Wake.wait_for(lock, pause, [this] { return m_Raised; });
    }

private:
    mutable std::mutex m_Lock;
    std::condition_variable m_Wake;
    bool m_Raised = false;
};

}  // namespace download
