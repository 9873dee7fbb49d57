#pragma once
// The last status record that ends a stage of the job and that the
// window's queue refused. A queue may refuse a post (a full message queue
// has a limit); a lost progress report costs nothing, but a lost end would
// leave the installing page up for ever. The worker keeps it here and the
// window's watch timer takes it. Any thread.
#include "ui/windows/StatusRecord.h"

#include <cstdint>
#include <memory>
#include <mutex>

class PendingStatus {
public:
    // The codes that end a stage: the download failed for good (1004), the
    // package ended (2003, 2004), the previous version's uninstaller
    // failed or did not run (5004, 5005).
    static bool EndsAStage(int32_t code);

    // Keeps record, in place of one kept before (the newest end is the one
    // that counts).
    void Keep(std::unique_ptr<StatusRecord> record);
    // The kept record, or null; nothing is kept afterwards.
    std::unique_ptr<StatusRecord> Take();

private:
    std::mutex m_Lock;
    std::unique_ptr<StatusRecord> m_Record;
};
