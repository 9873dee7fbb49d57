#include "platform/HeldFile.h"

#include "platform/win32/Win32.h"

namespace platform {

HeldFile HeldFile::Open(const std::wstring& path, HoldRefusal& refusal) {
    HeldFile held;
    // FILE_SHARE_READ only: a later open asking to write, delete or rename
    // fails with a sharing violation while this handle lives, and one that
    // holds such access already makes this open fail. The loader's own
    // open for CreateProcessW asks for read and execute, which is shared.
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than where
    // it leads, so that it can be refused.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        refusal = HoldRefusal::kCannotOpen;
        return held;
    }
    held.m_Handle.Reset(file);
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info)) {
        refusal = HoldRefusal::kNotRegularFile;
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        refusal = HoldRefusal::kReparsePoint;
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        refusal = HoldRefusal::kNotRegularFile;
    } else if (info.nNumberOfLinks != 1) {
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
    // A synchronous handle reads at the OVERLAPPED's offset (and would move
    // the position, which nobody here uses).
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD read = 0;
    if (!::ReadFile(m_Handle.Get(), buffer, chunk, &read, &at)) return ::GetLastError() == ERROR_HANDLE_EOF;
    got = read;
    return true;
}

}  // namespace platform
