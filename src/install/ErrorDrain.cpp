#include "install/ErrorDrain.h"

#include "install/ReportLines.h"

#include <system_error>

namespace install {

ErrorDrain::ErrorDrain(Utils::Process& process) {
    try {
        m_Thread = std::thread([&process] {
            char buffer[kReadChunkBytes];
            size_t got = 0;
            while (process.ReadError(buffer, sizeof buffer, got)) {
            }
        });
    } catch (const std::system_error&) {
        // Without a thread the error output is left unread, as it always
        // was; only a child that fills it can then block.
    }
}

ErrorDrain::~ErrorDrain() {
    if (m_Thread.joinable()) m_Thread.join();
}

}  // namespace install
