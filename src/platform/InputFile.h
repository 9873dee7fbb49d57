#pragma once
// A file opened for reading from its start, in blocks. One owner.
#include "platform/Handles.h"

#include <cstddef>
#include <string>

namespace platform {

class InputFile {
public:
    // False when the file cannot be opened.
    bool Open(const std::wstring& path);
    // Reads up to size bytes; got is 0 at the end. False on a read error.
    bool Read(void* buffer, size_t size, size_t& got);
    void Close() { m_Handle.Reset(); }

private:
    FileHandle m_Handle;
};

}  // namespace platform
