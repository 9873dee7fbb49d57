#include "platform/Pipe.h"

#include "platform/win32/Win32.h"

namespace platform {

bool CreatePipe(FileHandle& readEnd, FileHandle& writeEnd) {
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof attributes;  // 12 on 32-bit Windows
    attributes.lpSecurityDescriptor = nullptr;
    attributes.bInheritHandle = TRUE;
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!::CreatePipe(&read, &write, &attributes, 0)) {
        if (read) ::CloseHandle(read);
        if (write) ::CloseHandle(write);
        return false;
    }
    readEnd.Reset(read);
    writeEnd.Reset(write);
    return true;
}

bool SetInheritable(const FileHandle& handle, bool inheritable) {
    return ::SetHandleInformation(handle.Get(), HANDLE_FLAG_INHERIT, inheritable ? HANDLE_FLAG_INHERIT : 0) != FALSE;
}

namespace {
// Anonymous pipes have no overlapped reads, so a wait with a limit looks
// into the pipe this often.
constexpr DWORD kPeekIntervalMs = 5;
}  // namespace

ReadStatus ReadSome(const FileHandle& handle, void* buffer, size_t size, size_t& read, int timeoutMs) {
    read = 0;
    if (!handle) return ReadStatus::kEnd;
    if (timeoutMs >= 0) {
        const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
        for (;;) {
            DWORD available = 0;
            // Fails with ERROR_BROKEN_PIPE once the pipe is empty and every
            // holder of the write end has closed it.
            if (!::PeekNamedPipe(handle.Get(), nullptr, 0, nullptr, &available, nullptr)) return ReadStatus::kEnd;
            if (available > 0) break;
            const ULONGLONG now = ::GetTickCount64();
            if (now >= deadline) return ReadStatus::kTimedOut;
            const ULONGLONG left = deadline - now;
            ::Sleep(left < kPeekIntervalMs ? static_cast<DWORD>(left) : kPeekIntervalMs);
        }
    }
    DWORD got = 0;
    const DWORD want = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(size);
    // Fails with ERROR_BROKEN_PIPE once every holder of the write end closed
    // it. Succeeding with 0 bytes means the writer wrote 0 bytes (ReadFile's
    // contract for pipes); the pipe goes on.
    if (!::ReadFile(handle.Get(), buffer, want, &got, nullptr)) return ReadStatus::kEnd;
    read = got;
    return ReadStatus::kData;
}

bool WriteAll(const FileHandle& handle, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        DWORD written = 0;
        const DWORD chunk = size > 0x100000 ? 0x100000 : static_cast<DWORD>(size);
        if (!::WriteFile(handle.Get(), bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        size -= written;
    }
    return true;
}

bool WriteStandardStream(StandardStream stream, const void* data, size_t size) {
    // The standard handles belong to the process; they are borrowed, not owned.
    const HANDLE handle = ::GetStdHandle(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        DWORD written = 0;
        const DWORD chunk = size > 0x100000 ? 0x100000 : static_cast<DWORD>(size);
        if (!::WriteFile(handle, bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        size -= written;
    }
    return true;
}

}  // namespace platform
