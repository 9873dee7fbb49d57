#include "ui/windows/PendingStatus.h"

#include <utility>

bool PendingStatus::EndsAStage(int32_t code) {
    switch (code) {
        case 1004:
        case 2003:
        case 2004:
        case 5004:
        case 5005:
            return true;
        default:
            return false;
    }
}

void PendingStatus::Keep(std::unique_ptr<StatusRecord> record) {
    const std::lock_guard<std::mutex> hold(m_Lock);
    m_Record = std::move(record);
}

std::unique_ptr<StatusRecord> PendingStatus::Take() {
    const std::lock_guard<std::mutex> hold(m_Lock);
    return std::move(m_Record);
}
