#pragma once
// The downloader the orchestrator holds: one of CCurlDownloader,
// CMTCurlDownloader or CWinDownloader, each built from (status callback,
// address, target path).
#include "platform/HeldFile.h"

#include <mutex>
#include <utility>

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

    // The package that the last 1003 announced, held since its verdict
    // (download/DownloadVerdict.h) so that nobody can change it before it
    // runs; the hold passes to the caller. Not held when there is none.
    // Meant for the receiver of 1003; any thread.
    platform::HeldFile TakeVerifiedPackage() {
        std::lock_guard<std::mutex> lock(m_VerifiedLock);
        return std::move(m_Verified);
    }

protected:
    // Keeps the package the verdict held, just before the 1003 that
    // announces it.
    void KeepVerifiedPackage(platform::HeldFile package) {
        std::lock_guard<std::mutex> lock(m_VerifiedLock);
        m_Verified = std::move(package);
    }

private:
    std::mutex m_VerifiedLock;
    platform::HeldFile m_Verified;
};
