#pragma once
// A file opened for appending, created when missing: where a download
// writes its bytes. Sizes are 64-bit. One owner, not copyable.
#include "platform/Handles.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class AppendFile {
public:
    AppendFile() = default;
    // False when the file cannot be opened or created.
    bool Open(const std::wstring& path);
    bool IsOpen() const { return m_Handle.IsValid(); }
    // Writes all of data at the end; false (with part written) on failure.
    bool Write(const void* data, size_t size);
    void Close() { m_Handle.Reset(); }

private:
    FileHandle m_Handle;
};

// The size of the file at path; false when it cannot be examined.
bool QueryFileSize(const std::wstring& path, int64_t& size);

// Cuts the file at path to its first size bytes; a file no longer than
// that stays as it is. False when it cannot be examined or cut.
bool ShortenFile(const std::wstring& path, int64_t size);

}  // namespace platform
