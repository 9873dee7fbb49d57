#pragma once
// A process-wide lock on a name, held by at most one process at a time: the
// installer's single-instance guard. Windows: a named mutex of the logon
// session, created owned. POSIX: an abstract local socket bound to the name,
// which the system frees when the process ends however it ends.
#include "platform/UniqueHandle.h"

#include <string>

namespace platform {

#if defined(_WIN32)
// Releasing an owned mutex: ReleaseMutex, then CloseHandle.
struct OwnedMutexTraits {
    using Type = void*;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type handle) noexcept;
};
using InstanceLockHandle = UniqueHandle<OwnedMutexTraits>;
#else
struct InstanceSocketTraits {
    using Type = int;
    static Type Invalid() noexcept { return -1; }
    static void Close(Type fd) noexcept;
};
using InstanceLockHandle = UniqueHandle<InstanceSocketTraits>;
#endif

// Windows: CreateMutexW(default security, initial owner, name). The handle
// is valid only when this call made the object: one that existed already
// (ERROR_ALREADY_EXISTS) is closed again at once and an empty handle
// returned, as when the object cannot be made at all. POSIX: empty when
// another process has bound the name.
InstanceLockHandle AcquireInstanceLock(const std::wstring& name);

}  // namespace platform
