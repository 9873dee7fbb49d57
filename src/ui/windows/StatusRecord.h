#pragma once
// The messages the main window defines and the status record that carries
// one report of the orchestrator's workers to the window.
#include "ui/toolkit/window/Messages.h"

#include <cstdint>
#include <string>

// One status report, posted with kInstallStatusMessage (lParam: the
// record). The sender allocates it; the window deletes it, whether it
// handles the message or the message is discarded.
struct StatusRecord {
    int32_t code = 0;
    double value = 0;
    std::wstring text;
};

// A status record from the orchestrator's callback, from any thread.
constexpr uint32_t kInstallStatusMessage = toolkit::kWmUser + 1000;  // 2024
// Sent by other programs: the downloader has started.
constexpr uint32_t kDownloaderStartedMessage = toolkit::kWmUser + 200;  // 1224
// The network-check worker's answer (wParam: the packed network value),
// which the window raises as the "checknet" notification. Private to the
// window.
constexpr uint32_t kNetworkCheckedMessage = toolkit::kWmUser + 1001;
