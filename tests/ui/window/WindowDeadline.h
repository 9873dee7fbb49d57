#pragma once
// How long a window test pumps messages for what it waits for (a frame
// painted, the shadow following its owner, another process's window): a
// bound that only a broken window reaches, however loaded the machine.
#include <cstdint>

namespace windowtest {

constexpr uint32_t kSettleMs = 10000;

}  // namespace windowtest
