/*
 * Opens a file for appending and writes bytes to its end, and separately reads a file's size or
 * cuts a file down to a given length. Write uses the handle that a successful Open leaves in
 * m_Handle.
 */
#include "platform/AppendFile.h"

#include <windows.h>

namespace platform {

bool AppendFile::Open(const std::wstring& path) {
    // FILE_APPEND_DATA alone: every write goes to the end, as "ab" would.
    HANDLE file = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not null, so that value is turned into
    // null before the holder takes it.
    m_Handle.Reset(file == INVALID_HANDLE_VALUE ? nullptr : file);
    return m_Handle.IsValid();
}

bool AppendFile::Write(const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // WriteFile takes a DWORD count, so at most 0x40000000 bytes go per call; a buffer of
        // three billion bytes takes three calls.
        const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        // A call that writes nothing ends the loop as a failure instead of repeating forever.
        if (!::WriteFile(m_Handle.Get(), bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        size -= written;
    }
    return true;
}

bool QueryFileSize(const std::wstring& path, int64_t& size) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    // The two 32-bit halves make one size: high 1 and low 0 give 4294967296.
    size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

bool ShortenFile(const std::wstring& path, int64_t size) {
    int64_t held = 0;
    if (!QueryFileSize(path, held)) return false;
    // Never grows a file: one already at or under the size is left untouched and counts as
    // success.
    if (held <= size) return true;
    // Readers of the file may hold it open meanwhile.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const FileHandle owner(file);
    LARGE_INTEGER at;
    at.QuadPart = size;
    // SetEndOfFile cuts the file at the file pointer.
    return ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
}

}  // namespace platform
