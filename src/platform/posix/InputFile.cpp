/*
 * Opens a path for sequential reading, refusing directories, and reads from it, retrying any read
 * a signal interrupts.
 */
#include "platform/InputFile.h"

#include "platform/posix/Utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool InputFile::Open(const std::wstring& path) {
    m_Handle.Reset(::open(posix::ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    // A failed fstat or a directory drops the handle, so Open then returns false.
    if (m_Handle.IsValid() && (::fstat(m_Handle.Get(), &info) != 0 || S_ISDIR(info.st_mode))) m_Handle.Reset();
    return m_Handle.IsValid();
}

bool InputFile::Read(void* buffer, size_t size, size_t& got) {
    got = 0;
    for (;;) {
        const ssize_t read = ::read(m_Handle.Get(), buffer, size);
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) return false;
        got = static_cast<size_t>(read);
        return true;
    }
}

}  // namespace platform
