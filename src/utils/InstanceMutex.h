#pragma once
// The single-instance guard: a named mutex that only one process of the
// logon session can hold. The full name is kNamePrefix followed by the
// suffix. The guard is released when the object goes (or by Release).
#include "platform/InstanceLock.h"

#include <string>

namespace Utils {

class InstanceMutex {
public:
    static constexpr const wchar_t* kNamePrefix = L"D1A547DB89C0BC61_";

    // Does nothing while the guard is held. Otherwise creates the mutex
    // owned by this process; when another process made it first, or it
    // cannot be made, the guard stays not held.
    void Acquire();
    bool IsAcquired() const { return static_cast<bool>(m_Handle); }
    // ReleaseMutex, then CloseHandle; nothing when not held.
    void Release() { m_Handle.Reset(); }

    std::wstring m_NameSuffix;  // set before Acquire

private:
    platform::InstanceLockHandle m_Handle;
};

}  // namespace Utils
