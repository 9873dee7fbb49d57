#pragma once
// How long the downloaders' transfers wait on a peer before they give up:
// one setting for every downloader, so that a limit is mended in one place.
// Tests shorten the limits to see a give-up within seconds.
namespace download {

struct TransferLimits {
    // A connection attempt that takes longer fails.
    long connectSeconds = 60;
    // A header probe (the size, the address after redirects) that receives
    // nothing for this long fails: a server that accepted the connection
    // and went silent. Short, since a probe carries no body; with the
    // retry budget it bounds the give-up on such a server to minutes.
    long probeSilenceSeconds = 8;
    // A body transfer that receives nothing for this long fails, and is
    // retried within the budget.
    long bodySilenceSeconds = 60;
    // The system's URL download (one request, no probe) that receives
    // nothing for this long fails the try; its three tries then give up
    // on a silent server within minutes.
    long systemSilenceSeconds = 30;
};

// The limits in force. Read on the downloaders' threads: change them only
// while no download runs.
const TransferLimits& Limits();

// Replaces the limits (tests); returns the ones in force before.
TransferLimits SetLimits(const TransferLimits& limits);

}  // namespace download
