/*
 * Makes a single-instance lock by binding a Unix stream socket to a name in the abstract
 * namespace; a second bind to the same name fails while the first socket stays open.
 */
#include "platform/InstanceLock.h"

#include "platform/posix/Utf8.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace platform {

void InstanceSocketTraits::Close(int fd) noexcept { ::close(fd); }

InstanceLockHandle AcquireInstanceLock(const std::wstring& name) {
    const std::string bytes = posix::ToUtf8(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The abstract namespace: a leading zero byte, no file on disk.
    if (bytes.empty() || bytes.size() + 1 > sizeof address.sun_path) return InstanceLockHandle();
    std::memcpy(address.sun_path + 1, bytes.data(), bytes.size());
    InstanceLockHandle socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) return socket;
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + bytes.size());
    if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) socket.Reset();
    return socket;
}

}  // namespace platform
