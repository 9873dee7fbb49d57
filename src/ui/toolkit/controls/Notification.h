#pragma once
// The notification record a window's handler receives, and the receiver
// interface windows implement.
#include "ui/toolkit/geometry/Geometry.h"

#include <cstdint>
#include <string>

namespace toolkit {

class CControlUI;

struct Notification {
    std::wstring type;            // "click", "selectchanged", "tabselect", "timer", custom types
    std::wstring virtualWindow;   // the sender's virtual-window name
    CControlUI* sender = nullptr;
    uint32_t timeStamp = 0;       // tick count when sent
    Point mousePoint;             // cursor in client coordinates when sent
    int32_t wParam = 0;
    int32_t lParam = 0;
};

class INotifyReceiver {
public:
    virtual ~INotifyReceiver() = default;
    virtual void OnNotification(Notification& notification) = 0;
};

}  // namespace toolkit
