#pragma once
#include "platform/Handles.h"

#include <cstddef>

namespace platform {

// CreatePipe with inheritable ends and the default buffer size. Returns
// false when the system refuses; ends already made are then closed.
bool CreatePipe(FileHandle& readEnd, FileHandle& writeEnd);

// SetHandleInformation(HANDLE_FLAG_INHERIT). On POSIX no descriptor is ever
// inherited except the three a child is given, so this only reports success.
bool SetInheritable(const FileHandle& handle, bool inheritable);

enum class ReadStatus {
    kData,      // read holds what arrived; 0 bytes where a writer wrote 0 bytes
    kEnd,       // every writer has closed its end, or the pipe failed
    kTimedOut,  // nothing arrived in time
};

// Reads what is there. timeoutMs < 0 waits until something arrives or the
// pipe ends; otherwise at most that long (0: only what is there already).
// A Windows pipe delivers a writer's zero-byte WriteFile as a successful
// read of 0 bytes: that is kData with read 0, not the end, and reading goes
// on. read is 0 unless kData.
ReadStatus ReadSome(const FileHandle& handle, void* buffer, size_t size, size_t& read, int timeoutMs = -1);

// Writes everything; false when the reader is gone or on error.
bool WriteAll(const FileHandle& handle, const void* data, size_t size);

enum class StandardStream { kOutput, kError };

// Writes all bytes to this process's standard output or error as they are:
// no buffering, no line-end conversion (GetStdHandle and WriteFile; write
// on POSIX). False when the stream is closed or its reader has gone.
bool WriteStandardStream(StandardStream stream, const void* data, size_t size);

}  // namespace platform
