/*
 * Acquires the named instance lock at most once per held guard.
 */
#include "utils/InstanceMutex.h"

namespace Utils {

void InstanceMutex::Acquire() {
    if (m_Handle) return;
    m_Handle = platform::AcquireInstanceLock(kNamePrefix + m_NameSuffix);
}

}  // namespace Utils
