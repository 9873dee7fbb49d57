/*
 * Opens a file for sequential reading, sharing read and write access with others, and reads from
 * its current position up to 0x40000000 bytes per call; success with zero bytes read marks the
 * end.
 */
#include "platform/InputFile.h"

#include <windows.h>

namespace platform {

bool InputFile::Open(const std::wstring& path) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    m_Handle.Reset(file == INVALID_HANDLE_VALUE ? nullptr : file);
    return m_Handle.IsValid();
}

bool InputFile::Read(void* buffer, size_t size, size_t& got) {
    got = 0;
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD read = 0;
    if (!::ReadFile(m_Handle.Get(), buffer, chunk, &read, nullptr)) return false;
    got = read;
    return true;
}

}  // namespace platform
