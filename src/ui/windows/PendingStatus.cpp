/*
 * Holds at most one record under m_Lock; Keep overwrites it and Take empties it, so a kept record
 * is handed over once.
 */
#include "ui/windows/PendingStatus.h"

#include "download/StatusCallback.h"
#include "install/InstallCodes.h"

#include <utility>

bool PendingStatus::EndsAStage(int32_t code) {
    switch (code) {
        case DownloadCode::kFailed:
        case InstallCode::kSucceeded:
        case InstallCode::kFailed:
        case UninstallCode::kNotRun:
        case UninstallCode::kFailed:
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
    // Moving out leaves m_Record null, so a second Take returns null until Keep runs again.
    return std::move(m_Record);
}
