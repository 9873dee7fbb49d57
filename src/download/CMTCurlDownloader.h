#pragma once
// The segmented downloader: up to two ranged libcurl connections, each
// writing its own part file "<target>_<index>", joined into the target and
// judged (download/DownloadVerdict.h): held, checked against the MD5 digest
// that names the package's folder in the address after redirects, and its
// publisher checked.
//
// Only a package of 2 x kCutBytes or more is cut in two. Each part has its
// own handle, thread, part file and retry budget, and resumes from what its
// part file holds. Progress is the sum over the parts, reported at most once
// per clock second and only when it grew by a whole percentage point.
//
// Reports: 1001 and a failed probe's 1004 on the worker, 1002 on whichever
// part thread passes the progress test, the final codes (1003, the package
// then held for TakeVerifiedPackage; 1006 then 1003, 1004 or 1005; 1004 or
// 1005) on the completion thread. 1005 is granted once per downloader;
// answer it with Start, which resumes the parts when progress had been
// shown and probes no more.
//
// Sizes are 32-bit: a package of more than INT32_MAX bytes is refused as a
// failed probe.
#include "download/CDownloader.h"
#include "download/DownloadWorker.h"
#include "download/StatusCallback.h"
#include "download/StopSignal.h"
#include "http/CurlHandles.h"
#include "platform/AppendFile.h"
#include "platform/InputFile.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CMTCurlDownloader : public CDownloader {
public:
    static constexpr int32_t kMinFileLength = 256;
    static constexpr int32_t kCutBytes = 10485760;  // a part per 10 MiB, at most kMaxParts
    static constexpr int kMaxParts = 2;
    static constexpr int kPartRetryBudget = 12;  // a cut-off body costs 1, other failures 2
    // The size probe is tried again, within a budget of its own spent the
    // same way, when its request failed on the way (a cut connection, a
    // silent server), when its answer was cut inside the headers, or when a
    // busy server or gateway answered 502, 503 or 504 (after the pause its
    // Retry-After asks, at most download::kMaxRetryAfter); an answer that
    // refuses (a 404, a whole answer without a size or with too small a
    // one) is final.
    static constexpr int kProbeRetryBudget = 12;
    static constexpr std::chrono::milliseconds kPartRetryPause{400};
    static constexpr std::chrono::milliseconds kPartStartGap{100};
    static constexpr std::chrono::milliseconds kFinishPoll{200};
    // libcurl's receive buffer for a part (see CurlClient).
    static constexpr long kReceiveBufferBytes = 512 * 1024;
    // A part that receives less than a byte per second for kLowSpeedSeconds fails
    // and is retried. Connections, and the probe's silence, are limited by
    // download::Limits().
    static constexpr long kLowSpeedSeconds = 5;
    // m_State values besides 0 and the libcurl codes.
    static constexpr int32_t kPartPending = -1;
    static constexpr int32_t kPartFileFailed = -2;
    // The join copies, and its chase reads, in blocks of this size.
    static constexpr size_t kJoinBlockBytes = 256 * 1024;

    struct DownloadPartNode {
        DownloadPartNode() = default;
        DownloadPartNode(const DownloadPartNode&) = delete;
        DownloadPartNode& operator=(const DownloadPartNode&) = delete;

        platform::AppendFile m_File;  // open for appending while the part runs
        int32_t m_Start = 0;          // offset of the part's first byte in the whole file
        int32_t m_Pos = 0;            // offset of the next byte to fetch
        int32_t m_End = 0;            // offset of the part's last byte (inclusive)
        http::EasyHandle m_Curl;      // reused (reset) across the part's attempts
        std::string m_PartUrl;
        std::wstring m_PartPath;
        int32_t m_State = kPartPending;  // 0 complete, kPartFileFailed, else the last libcurl code
        // What the part file holds. Written by the part's thread, read by
        // every part thread's progress call.
        std::atomic<int64_t> m_Received{0};
        // Set once the part's file is closed for good: by its thread when it
        // ends, or at once for a part found complete.
        std::atomic<bool> m_Ended{false};
        // Where the current response's body starts in the whole file: the
        // requested offset for a 206, 0 for a server that ignored the range.
        int64_t m_BodyAt = -1;
        int64_t m_BodySeen = 0;
        // The pause before the part's next try: longer when a busy server
        // asked for it with Retry-After.
        std::chrono::milliseconds m_RetryPause{kPartRetryPause};
    };

    // Deletes the target and both part files.
    CMTCurlDownloader(StatusCallback callback, std::wstring url, std::wstring savePath);
    // Aborts the transfers, waits for the worker, part and completion
    // threads, and deletes the part files.
    ~CMTCurlDownloader() override;

    void Start() override;

    // The part file names of a target: "<target>_<index>".
    static std::wstring PartPath(const std::wstring& savePath, int index);

    // What the last probe learned (tests and tools read them once an attempt
    // has ended).
    int32_t FileLength() const { return m_FileLength; }
    std::string RealUrl() const;

private:
    void Start_Down();
    // The probe, tried again within kProbeRetryBudget while its request
    // fails on the way or its answer is worth another try (see
    // getRealDownloadUrl); false when it gave up or the downloader is going.
    bool ProbeWithRetries(const std::string& address);
    // One probe. m_ProbeCode holds the request's libcurl code, or the code
    // an answer worth another try stands for (CURLE_RECV_ERROR: cut inside
    // its headers; CURLE_HTTP_RETURNED_ERROR: 502, 503 or 504); 0 when the
    // answer is the server's word, usable or not. m_ProbePause is the pause
    // before the next try.
    bool getRealDownloadUrl(const std::string& address);
    static void downloadThreadFun(CMTCurlDownloader* self, DownloadPartNode* part);
    static int downloadExe(CMTCurlDownloader* self, DownloadPartNode* part);
    static void waitForFinishThreadFun(CMTCurlDownloader* self);
    static size_t WritePart(char* data, size_t size, size_t count, void* part);
    static int OnPartProgress(void* downloader, int64_t, int64_t, int64_t, int64_t);
    static int OnProbeProgress(void* downloader, int64_t, int64_t, int64_t, int64_t);

    // Once part 0 is complete, the completion thread reads part 1's file
    // behind its writer and appends each block to part 0's file: when part
    // 1 ends, the joined file is all but ready. Should the attempt fail,
    // part 0's file is cut back to its range, so that a retry resumes from
    // the part files as they were.
    struct JoinChase {
        bool started = false;         // part 0 was complete and both files opened
        platform::InputFile input;    // part 1's file
        platform::AppendFile joined;  // part 0's file
        int64_t firstSize = 0;        // part 0's range: its file's size before the chase
        int64_t taken = 0;            // bytes of part 1 appended so far
        bool failed = false;          // the join copies the rest
        std::vector<char> block;      // what one read takes
    };

    // Sets up one part for range [start, start + size) from what its file holds.
    std::unique_ptr<DownloadPartNode> MakePart(int index, int32_t start, int32_t size);
    // Joins the parts into the target; false when the parts could not be
    // read or written.
    bool JoinParts(JoinChase& chase);
    // Takes what part 1's file holds beyond chase.taken; false when there
    // was nothing to take.
    bool ChaseJoin(JoinChase& chase);
    // Cuts part 0's file back to its range after a chase that appended to
    // it, when the attempt ends without a join.
    void UndoChase(JoinChase& chase);
    // The completion thread's end of a successful join: the verdict.
    void FinishComplete();
    // Starts a part or completion thread kept for joining; false when the
    // system refused one.
    bool StartHelper(std::function<void()> work);
    void DestroyParts();
    void DeletePartFiles();
    void JoinHelpers();
    void Report(int32_t code, double value, const wchar_t* text);

    StatusCallback m_Callback;
    const std::wstring m_SavePath;
    const std::wstring m_Url;

    // Set by the worker and read by the threads it starts afterwards.
    std::vector<std::unique_ptr<DownloadPartNode>> m_Parts;
    mutable std::mutex m_UrlLock;  // m_RealUrl is read by tests while an attempt may probe
    std::string m_RealUrl;
    int32_t m_FileLength = -1;
    int m_ProbeCode = 0;  // worker only
    std::chrono::milliseconds m_ProbePause{kPartRetryPause};  // worker only
    std::string m_UrlMd5;
    bool m_Retried = false;  // the one 1005 has been granted; never cleared

    std::mutex m_ProgressLock;  // OnPartProgress of every part thread
    double m_LastPercent = 0.0;
    int64_t m_LastProgressTime = 0;
    std::atomic<int32_t> m_ActiveParts{0};
    // A part thread's end wakes the completion thread.
    std::mutex m_PartEndLock;
    std::condition_variable m_PartEnded;

    std::mutex m_HelpersLock;
    std::vector<std::thread> m_Helpers;  // part and completion threads of the attempts

    download::StopSignal m_Stop;
    download::DownloadWorker m_Thread;  // last: stopped before the members above go
};
