/*
 * Appends downloaded bytes to a file, reads a file's size and cuts a file back to a size. Open
 * creates the file if needed, with the download mode (runnable, umask still applied), and makes
 * every write land at the end. Write keeps writing until the whole buffer is out.
 */
#include "platform/AppendFile.h"

#include "platform/posix/FileMode.h"
#include "platform/posix/Utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool AppendFile::Open(const std::wstring& path) {
    m_Handle.Reset(::open(posix::ToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kDownloadFileMode));
    return m_Handle.IsValid();
}

bool AppendFile::Write(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // A short write just advances the buffer, and EINTR retries. A zero-byte write counts as
        // failure so the loop cannot spin forever.
        const ssize_t written = ::write(m_Handle.Get(), bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool QueryFileSize(const std::wstring& path, int64_t& size) {
    struct stat info {};
    // A directory has no file size for this purpose, so it is reported like a path that cannot be
    // read.
    if (::stat(posix::ToUtf8(path).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    size = static_cast<int64_t>(info.st_size);
    return true;
}

bool ShortenFile(const std::wstring& path, int64_t size) {
    int64_t held = 0;
    if (!QueryFileSize(path, held)) return false;
    // A file already at or below the size is left alone: this only shortens, never extends.
    if (held <= size) return true;
    return ::truncate(posix::ToUtf8(path).c_str(), static_cast<off_t>(size)) == 0;
}

}  // namespace platform
