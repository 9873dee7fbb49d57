#pragma once
// Keeps a stream of change events (a progress value moving with every
// block of a download) to a few a second per object, so that a screen
// reader is not flooded: within an interval of the last event that went
// out for a key, a new one waits, and the last one waiting goes out when
// the interval has passed, so that the reader always hears the final
// state. Window thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace toolkit::access {

class EventThrottle {
public:
    explicit EventThrottle(uint32_t intervalMs) : m_IntervalMs(intervalMs) {}

    // An event for key at now (ms): true when it goes out now; false when
    // it waits for TakeDue.
    bool Offer(uint64_t key, uint32_t now);
    // The keys whose waiting event is due at now, which count as gone out
    // then; in key order.
    std::vector<uint64_t> TakeDue(uint32_t now);
    // The ms until the next waiting event is due, or nothing when none
    // waits.
    std::optional<uint32_t> NextDue(uint32_t now) const;
    // Forgets key (its object went).
    void Forget(uint64_t key) { m_Keys.erase(key); }

private:
    struct KeyState {
        uint32_t lastSent;
        bool waiting;
    };
    uint32_t m_IntervalMs;
    std::map<uint64_t, KeyState> m_Keys;
};

}  // namespace toolkit::access
