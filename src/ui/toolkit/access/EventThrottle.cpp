/*
 * Limits events per key. Offer sends at once when the key is new or its interval has passed, and
 * otherwise marks the key waiting. The host uses NextDue to time a wake-up and TakeDue to release
 * the waiting keys, each of which restarts its interval. Only one waiting event per key is kept,
 * so repeated offers within the interval collapse into one.
 */
#include "ui/toolkit/access/EventThrottle.h"

#include <algorithm>

namespace toolkit::access {

bool EventThrottle::Offer(uint64_t key, uint32_t now) {
    const auto found = m_Keys.find(key);
    // The tick count wraps: differences are taken modulo 2^32.
    if (found == m_Keys.end() || now - found->second.lastSent >= m_IntervalMs) {
        m_Keys[key] = KeyState{now, false};
        return true;
    }
    found->second.waiting = true;
    return false;
}

std::vector<uint64_t> EventThrottle::TakeDue(uint32_t now) {
    std::vector<uint64_t> due;
    for (auto& [key, state] : m_Keys) {
        if (!state.waiting || now - state.lastSent < m_IntervalMs) continue;
        state = KeyState{now, false};
        due.push_back(key);
    }
    return due;
}

std::optional<uint32_t> EventThrottle::NextDue(uint32_t now) const {
    std::optional<uint32_t> next;
    for (const auto& [key, state] : m_Keys) {
        if (!state.waiting) continue;
        const uint32_t elapsed = now - state.lastSent;
        // A key already overdue counts as due in 0 ms.
        const uint32_t left = elapsed >= m_IntervalMs ? 0 : m_IntervalMs - elapsed;
        next = next ? std::min(*next, left) : left;
    }
    return next;
}

}  // namespace toolkit::access
