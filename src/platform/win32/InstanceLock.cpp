#include "platform/InstanceLock.h"

#include "platform/win32/Win32.h"

namespace platform {

void OwnedMutexTraits::Close(void* handle) noexcept {
    ::ReleaseMutex(handle);
    ::CloseHandle(handle);
}

InstanceLockHandle AcquireInstanceLock(const std::wstring& name) {
    HANDLE handle = ::CreateMutexW(nullptr, TRUE, name.c_str());
    if (handle && ::GetLastError() == ERROR_ALREADY_EXISTS) {
        // Not ours: only the handle is given back, the mutex stays with its owner.
        ::CloseHandle(handle);
        handle = nullptr;
    }
    return InstanceLockHandle(handle);
}

}  // namespace platform
