/*
 * Downloads one file with a CurlClient on its own worker thread. The worker starts the transfer,
 * then retries it within a budget, pausing between tries until stopped. It then judges the saved
 * file against the digest taken from the address after redirects. A passed verdict keeps the held
 * package before the final report. The destructor raises the stop signal first, so no report
 * follows.
 */
#include "download/CCurlDownloader.h"

#include "download/CurlTransfer.h"
#include "download/DownloadVerdict.h"
#include "platform/FileSystem.h"
#include "utils/Log.h"
#include "utils/Url.h"

CCurlDownloader::CCurlDownloader(StatusCallback callback, std::wstring url, std::wstring savePath)
    : m_Callback(std::move(callback)),
      m_SavePath(std::move(savePath)),
      m_Url(std::move(url)),
      m_Client(m_Url, m_SavePath, this, OnCurlProgress),
      m_Thread([this] { dlThreadFun(); }) {
    platform::DeleteOneFile(m_SavePath + L".part");
}

CCurlDownloader::~CCurlDownloader() {
    // The stop signal goes up before the abort, so the failure the aborted transfer returns is
    // neither retried nor reported.
    m_Stop.Raise();
    m_Client.Abort();
    m_Thread.Stop();
}

void CCurlDownloader::Start() { m_Thread.Start(); }

void CCurlDownloader::Report(int32_t code, double value, const wchar_t* text) {
    // A downloader that is going away reports nothing more: its receiver
    // may be going away with it.
    if (!m_Stop.Raised() && m_Callback) m_Callback(code, value, text);
}

void CCurlDownloader::OnCurlProgress(void* downloader, double speed, double, double percent) {
    if (speed > 0.0 && percent <= 100.0)
        static_cast<CCurlDownloader*>(downloader)->Report(DownloadCode::kProgress, percent / 100.0, L"");
}

void CCurlDownloader::dlThreadFun() {
    Report(DownloadCode::kBegins, 1.0, L"");
    if (m_SavePath.empty()) Report(DownloadCode::kFailed, 1.0, L"");

    // Budget trace: six failures that each cost two bring 12 down to 0, so after six attempts the
    // last code is reported as kFailed.
    int code = m_Client.Start();
    int budget = kRetryBudget;
    while (code != 0) {
        if (m_Stop.Raised()) return;
        budget -= download::RetryCost(code);
        if (budget <= 0) {
            Report(DownloadCode::kFailed, code, L"LibCurl");
            return;
        }
        UTILS_LOG(L"CurlDownLoader Code=%d\r\n", code);
        // Pause returns false once the stop signal is raised; the worker then ends without a final
        // report.
        if (!m_Stop.Pause(kRetryPause)) return;
        code = m_Client.Start();
    }

    platform::HeldFile verified;
    const int32_t verdict = download::JudgeDownload(
        m_SavePath, Utils::GetUrlMd5(m_Client.RealUrl()), L"curl", download::VerifyRetry::kOnce, m_Md5Retried,
        [this](int32_t code, double value, const wchar_t* text) { Report(code, value, text); }, verified);
    // The package is stored before the kComplete report, so its receiver can take it right away.
    if (verdict == DownloadCode::kComplete) KeepVerifiedPackage(std::move(verified));
    Report(verdict, 0.0, L"LibCurl");
}
