/*
 * Opens a file read-only only when the path names a regular file with one link and no symbolic
 * link as its last element, reporting why otherwise through a HoldRefusal, then serves positioned
 * reads from the held handle.
 */
#include "platform/HeldFile.h"

#include "platform/posix/Utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

HeldFile HeldFile::Open(const std::wstring& path, HoldRefusal& refusal) {
    HeldFile held;
    // O_NOFOLLOW: a symbolic link as the last element fails with ELOOP
    // instead of being followed.
    const int fd = ::open(posix::ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        refusal = errno == ELOOP ? HoldRefusal::kReparsePoint : HoldRefusal::kCannotOpen;
        return held;
    }
    held.m_Handle.Reset(fd);
    struct stat info {};
    // A failed fstat also counts as not a regular file; each refusal closes the handle, so the
    // returned object then holds none.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        refusal = HoldRefusal::kNotRegularFile;
    } else if (info.st_nlink != 1) {
        refusal = HoldRefusal::kSeveralLinks;
    } else {
        refusal = HoldRefusal::kNone;
        held.m_Path = path;
        return held;
    }
    held.m_Handle.Reset();
    return held;
}

bool HeldFile::ReadAt(uint64_t offset, void* buffer, size_t size, size_t& got) const {
    got = 0;
    if (!m_Handle) return false;
    for (;;) {
        // pread carries its own offset, so reads never move a shared file position; got at zero
        // means end of file.
        const ssize_t read = ::pread(m_Handle.Get(), buffer, size, static_cast<off_t>(offset));
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) return false;
        got = static_cast<size_t>(read);
        return true;
    }
}

}  // namespace platform
