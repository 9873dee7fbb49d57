#pragma once
// The downloader the orchestrator holds: one of CCurlDownloader,
// CMTCurlDownloader or CWinDownloader, each built from (status callback,
// address, target path).
class CDownloader {
public:
    // Aborts a running attempt promptly and waits for every thread the
    // downloader started; no report arrives after it returns. Must not be
    // called from the downloader's own status callback.
    virtual ~CDownloader() = default;

    // Begins an attempt on the downloader's own worker and returns at once;
    // results arrive only through the status callback. Called from inside
    // that callback (the answer to 1005), it never waits for the calling
    // thread: the new attempt begins once the current one has returned.
    virtual void Start() = 0;
};
