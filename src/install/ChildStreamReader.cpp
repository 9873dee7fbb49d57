#include "install/ChildStreamReader.h"

#include "install/ReportLines.h"

namespace install {

ChildStreamReader::ChildStreamReader(Utils::ChildStreams& child, Utils::ChildStream stream)
    : m_Child(child), m_Stream(stream) {}

bool ChildStreamReader::Read(char* buffer, size_t size, size_t& got) {
    got = 0;
    for (;;) {
        if (!m_Exited && m_Child.HasExited()) {
            m_Exited = true;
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

void DiscardStream(Utils::ChildStreams& child, Utils::ChildStream stream) {
    ChildStreamReader reader(child, stream);
    char buffer[kReadChunkBytes];
    size_t got = 0;
    while (reader.Read(buffer, sizeof buffer, got)) {
    }
}

}  // namespace install
