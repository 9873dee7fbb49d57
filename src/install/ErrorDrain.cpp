#include "install/ErrorDrain.h"

#include "install/ChildStreamReader.h"

#include <system_error>

namespace install {

ErrorDrain::ErrorDrain(Utils::ChildStreams& child, const ExitDeadline& deadline) {
    try {
        m_Thread = std::thread([&child, &deadline] { DiscardStream(child, Utils::ChildStream::kError, &deadline); });
    } catch (const std::system_error&) {
        // Without a thread the error output is left unread, as it always
        // was; only a child that fills it can then block.
    }
}

ErrorDrain::~ErrorDrain() {
    if (m_Thread.joinable()) m_Thread.join();
}

}  // namespace install
