#include "platform/Pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace platform {

bool CreatePipe(FileHandle& readEnd, FileHandle& writeEnd) {
    // Close-on-exec from the start: a child receives only the descriptors
    // SpawnProcess hands it, so a pipe end never leaks into an unrelated
    // child started at the same moment by another thread.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    readEnd.Reset(fds[0]);
    writeEnd.Reset(fds[1]);
    return true;
}

bool SetInheritable(const FileHandle& handle, bool) { return handle.IsValid(); }

ReadStatus ReadSome(const FileHandle& handle, void* buffer, size_t size, size_t& read, int timeoutMs) {
    read = 0;
    if (!handle) return ReadStatus::kEnd;
    if (timeoutMs >= 0) {
        pollfd wanted{handle.Get(), POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            const int ready = ::poll(&wanted, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
            if (ready > 0) break;  // data, or the end (POLLHUP), which the read tells apart
            if (ready == 0) return ReadStatus::kTimedOut;
            if (errno != EINTR) return ReadStatus::kEnd;
        }
    }
    for (;;) {
        const ssize_t got = ::read(handle.Get(), buffer, size);
        if (got < 0 && errno == EINTR) continue;
        // A pipe reads 0 bytes only once every writer has closed it.
        if (got <= 0) return ReadStatus::kEnd;
        read = static_cast<size_t>(got);
        return ReadStatus::kData;
    }
}

namespace {

bool WriteAllTo(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

bool WriteAll(const FileHandle& handle, const void* data, size_t size) {
    return WriteAllTo(handle.Get(), data, size);
}

bool WriteStandardStream(StandardStream stream, const void* data, size_t size) {
    return WriteAllTo(stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO, data, size);
}

}  // namespace platform
