/*
 * Downloads a package with the system's URL download service on a worker thread that waits until
 * Start, retrying the whole download up to kTries times. Each try's file is checked against the
 * length the server announced, and a short file is deleted and counts as a failed try. A full file
 * is judged by download::JudgeDownload against the MD5 of the address the service ended at, and a
 * package judged complete is kept before the verdict is reported. The bind callback passes the
 * service's progress on as a fraction, and Abort and the stop signal silence it during teardown.
 */
#include "download/CWinDownloader.h"

#include "download/DownloadVerdict.h"
#include "download/TransferLimits.h"
#include "platform/AppendFile.h"
#include "platform/FileSystem.h"
#include "platform/System.h"
#include "utils/Log.h"
#include "utils/Text.h"
#include "utils/Url.h"

namespace {
constexpr const wchar_t* kServiceName = L"URLDownloadToFile";
// Local addresses go to the service as they are; the escaping is for the
// network.
constexpr const wchar_t* kLocalScheme = L"file:///";
}  // namespace

CWinDownloader::CBindCallback::~CBindCallback() { Abort(); }

void CWinDownloader::CBindCallback::SetStatusCallback(StatusCallback callback) {
    // The callback is shared so that OnProgress can copy it under the lock and call it outside,
    // while a later SetStatusCallback replaces it without disturbing a call already running.
    auto shared = std::make_shared<const StatusCallback>(std::move(callback));
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Callback = std::move(shared);
}

int32_t CWinDownloader::CBindCallback::OnStartBinding(void* binding) {
    m_Binding = binding;
    return platform::hresult::kNotImplemented;
}

int32_t CWinDownloader::CBindCallback::OnProgress(uint32_t progress, uint32_t max, uint32_t, const wchar_t*) {
    // Once Abort has been called, each progress call answers kAbort, which asks the service to end
    // the transfer.
    if (m_Abort) return platform::hresult::kAbort;
    // With max 0 there is no fraction to report, and the division below is never reached.
    if (max == 0) return platform::hresult::kOk;
    std::shared_ptr<const StatusCallback> callback;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        callback = m_Callback;
    }
    if (callback && *callback)
        (*callback)(DownloadCode::kProgress, static_cast<double>(progress) / static_cast<double>(max), L"");
    return platform::hresult::kOk;
}

int32_t CWinDownloader::CBindCallback::GetBindInfo(uint32_t* codePage) {
    if (codePage) *codePage = kBindCodePage;
    return platform::hresult::kNotImplemented;
}

CWinDownloader::CWinDownloader(StatusCallback callback, std::wstring url, std::wstring savePath)
    : m_Callback(std::move(callback)),
      m_SavePath(std::move(savePath)),
      m_Url(std::move(url)),
      m_Thread([this] { DownloadThreadProc(); }) {
    // The thread stays suspended until Start, so the status callback is handed to the bind
    // callback before any transfer runs.
    m_Thread.PrepareSuspended();
}

CWinDownloader::~CWinDownloader() {
    // The transfer is told to abort first, then the stop silences reports and cuts short a retry
    // pause, and only then is the thread waited for.
    m_BindCallback.Abort();
    m_Stop.Raise();
    m_Thread.Stop();
}

void CWinDownloader::Start() {
    m_BindCallback.SetStatusCallback(m_Callback);
    m_Thread.Start();
}

void CWinDownloader::Report(int32_t code, double value, const wchar_t* text) {
    // A downloader that is going away reports nothing more: its receiver
    // may be going away with it.
    if (!m_Stop.Raised() && m_Callback) m_Callback(code, value, text);
}

void CWinDownloader::DownloadThreadProc() {
    const platform::ComApartment com;
    Report(DownloadCode::kBegins, 1.0, L"");
    if (m_SavePath.empty()) Report(DownloadCode::kFailed, 1.0, L"");

    // A rfind at position 0 tests for the prefix, so only addresses beginning with kLocalScheme
    // skip the escaping.
    const std::wstring address = m_Url.rfind(kLocalScheme, 0) == 0 ? m_Url : Utils::UrlEscape(m_Url);
    for (int tried = 1; tried <= kTries; ++tried) {
        platform::UrlDownloadFacts facts;
        int32_t result = platform::DownloadUrlToFile(address, m_SavePath, m_BindCallback,
                                                     download::Limits().systemSilenceSeconds, facts);
        // A success from the service is not trusted until the file's length has been checked.
        if (result == platform::hresult::kOk) result = CheckLength(facts, tried);
        if (result == platform::hresult::kOk) {
            FinishComplete(facts);
            return;
        }
        UTILS_LOG(L"URLDownloadToFile try %d: 0x%08X\r\n", tried, static_cast<uint32_t>(result));
        // A false Pause ends the thread without a final report. Every failed try pauses, the last
        // one included, before kFailed carries the failing code as its value.
        if (!m_Stop.Pause(kRetryPause)) return;
        if (tried == kTries) Report(DownloadCode::kFailed, static_cast<double>(result), kServiceName);
    }
}

int32_t CWinDownloader::CheckLength(const platform::UrlDownloadFacts& facts, int tried) {
    int64_t size = -1;
    if (!platform::QueryFileSize(m_SavePath, size)) size = -1;
    // If 4096 bytes were announced, a file of 4096 bytes passes and one of 3000 is deleted. A
    // negative announced length accepts any non-empty file, and a failed size query counts as -1
    // and fails.
    if (size > 0 && (facts.announcedLength < 0 || size >= facts.announcedLength)) return platform::hresult::kOk;
    // A server that closed the connection early (even in its headers) can
    // leave the service reporting success with an empty or short file.
    UTILS_LOG(L"URLDownloadToFile try %d: %lld of %lld bytes\r\n", tried, static_cast<long long>(size),
              static_cast<long long>(facts.announcedLength));
    platform::DeleteOneFile(m_SavePath);
    return kShortBody;
}

void CWinDownloader::FinishComplete(const platform::UrlDownloadFacts& facts) {
    // A failed verdict is final here: the system download grants no retry.
    bool retried = false;
    platform::HeldFile verified;
    const int32_t verdict = download::JudgeDownload(
        m_SavePath, Utils::GetUrlMd5(Utils::WideToUtf8(facts.finalAddress)), kServiceName,
        download::VerifyRetry::kNever, retried,
        [this](int32_t code, double value, const wchar_t* text) { Report(code, value, text); }, verified);
    // The package is kept before the verdict goes out, so it is already held when kComplete
    // reaches the receiver.
    if (verdict == DownloadCode::kComplete) KeepVerifiedPackage(std::move(verified));
    Report(verdict, 0.0, kServiceName);
}
