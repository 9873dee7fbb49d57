#pragma once
// One resumable HTTP download of the product package into a file, with the
// header-only probes it needs first: the address after redirects and the
// size of the file.
//
// The body goes into "<target>.part", which is resumed when it exists and
// renamed to the target only after a complete transfer. A package under
// 1 MiB, or one whose size cannot be learned, is refused before any body is
// transferred. Every request follows at most http::kMaxRedirects redirects.
#include "http/CurlHandles.h"

#include <atomic>
#include <cstdint>
#include <string>

class CurlClient {
public:
    // The owner's progress relay: (owner, speed in bytes/s, 0.0, percent).
    using OwnerProgress = void (*)(void* owner, double speed, double unused, double percent);

    static constexpr double kMinFileLength = 1048576.0;
    // Results of Start besides 0 and the libcurl codes.
    static constexpr int kPartFileFailed = -996;
    static constexpr int kNoHandle = -997;
    static constexpr int kSizeRefused = -998;
    // libcurl's receive buffer for the transfer (its largest size in
    // older versions; the default is 16 KiB).
    static constexpr long kReceiveBufferBytes = 512 * 1024;
    // CURLE_RANGE_ERROR: the server answered a resume with the whole file.
    static constexpr int kRangeRefused = 33;
    // The connection and silence limits of every request are
    // download::Limits(): a request that receives nothing for that long (a
    // server that accepted and went silent) fails with
    // CURLE_OPERATION_TIMEDOUT instead of waiting forever.

    CurlClient(std::wstring url, std::wstring savePath, void* owner, OwnerProgress progress);
    // Makes a transfer running on another thread abort at its next progress
    // call, then deletes the ".part" file. The owner joins that thread
    // before the client goes away.
    ~CurlClient();
    CurlClient(const CurlClient&) = delete;
    CurlClient& operator=(const CurlClient&) = delete;

    std::wstring GetSavePath(bool withPartSuffix) const;

    // Makes a transfer running on another thread end at its next progress
    // call, and every later Start end the same way; the ".part" file stays.
    void Abort() { m_Stop = true; }

    // Downloads (or resumes) on the calling thread: 0 when complete, a
    // libcurl code when the transfer failed, the OR of failed option codes,
    // or kPartFileFailed / kNoHandle / kSizeRefused. The real URL and size
    // learned by one call are reused by the next. A ".part" that already
    // holds the whole size is not asked for again; one that holds more, or
    // that the server refused to resume (kRangeRefused), is started over
    // from its first byte by the next call. When the finished ".part"
    // cannot replace the target (held open, say), the result is still 0
    // and the ".part" stays: the target is then not the file that was
    // received, which the verdict on it finds.
    int Start();

    // The transfer-information callback: 1 aborts the transfer.
    static int ProgressCallback(void* client, int64_t totalToDownload, int64_t downloadedNow, int64_t totalToUpload,
                                int64_t uploadedNow);

    // A handle on which a header-only request following redirects ran (also
    // when it failed); empty when none could be made.
    static http::EasyHandle Head(const std::string& address);
    static std::string GetEffectiveUrl(CURL* handle);
    // The announced size, or -1.0; a final status outside 200-399 is
    // reported as a failed task and gives -1.0.
    static double GetDownloadFileLength(CURL* handle);
    // Its own header-only request; statuses 200-400 are accepted.
    static double GetDownloadFileLength_Str(const std::string& address);
    // Its own header-only request; the address itself when no other is found.
    static std::string GetRealUrl_Str(const std::string& address);

    double FileLength() const { return m_FileLength; }
    int64_t ResumeFrom() const { return m_ResumeFrom; }
    const std::string& RealUrl() const { return m_RealUrl; }

private:
    // Steps after the probes: the part file, the options, the transfer.
    int Transfer();

    const std::wstring m_Url;
    const std::wstring m_SavePath;
    void* const m_Owner;
    const OwnerProgress m_OwnerProgress;
    double m_FileLength = -1.0;
    int64_t m_ResumeFrom = -1;
    int64_t m_LastProgressTime = 0;
    std::atomic<bool> m_Stop{false};
    std::string m_RealUrl;
    http::EasyHandle m_Curl;  // the transfer in progress
};
