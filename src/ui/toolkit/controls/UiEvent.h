#pragma once
// What the window hands a control: mouse, keys, timer ticks and focus.
#include "ui/toolkit/geometry/Geometry.h"

#include <cstdint>

namespace toolkit {

enum class UiEventType {
    kMouseEnter,
    kMouseLeave,
    kMouseMove,
    kButtonDown,
    kButtonUp,
    kKeyDown,
    kChar,
    kTimer,
    kSetFocus,
    kKillFocus,
};

struct UiEvent {
    UiEventType type;
    Point point;          // client coordinates (mouse events)
    uint32_t key = 0;     // virtual key (kKeyDown), character (kChar), timer id (kTimer)
    bool shift = false;   // kKeyDown
};

}  // namespace toolkit
