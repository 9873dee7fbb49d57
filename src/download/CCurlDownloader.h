#pragma once
// The single-stream downloader: one resumable libcurl transfer through
// CurlClient, retried within a budget, then judged (download/DownloadVerdict.h):
// held, checked against the MD5 digest that names the package's folder in
// the address after redirects, and its publisher checked.
//
// Reports on its worker: 1001, then 1002 while bytes arrive, and one of
// 1003 (done, the package held: TakeVerifiedPackage), 1004 (failed for
// good: the last CurlClient::Start result) or 1005 (a failed verdict,
// granted once per downloader: answer with Start). 1006 precedes a final
// code when the verdict failed or the address named no digest.
#include "download/CDownloader.h"
#include "download/CurlClient.h"
#include "download/DownloadWorker.h"
#include "download/StatusCallback.h"
#include "download/StopSignal.h"

#include <chrono>
#include <string>

class CCurlDownloader : public CDownloader {
public:
    // A failing transfer is tried again while the budget lasts: a cut-off
    // body (CURLE_PARTIAL_FILE) costs one, any other failure two.
    static constexpr int kRetryBudget = 12;
    static constexpr std::chrono::milliseconds kRetryPause{500};

    // Deletes a leftover "<savePath>.part": a new downloader never resumes
    // what an earlier run of the program left, while its own retries do.
    CCurlDownloader(StatusCallback callback, std::wstring url, std::wstring savePath);
    ~CCurlDownloader() override;

    void Start() override;

    // CurlClient's progress relay: (downloader, speed, 0.0, percent). No
    // progress is shown while the measured speed is 0.
    static void OnCurlProgress(void* downloader, double speed, double unused, double percent);

private:
    void dlThreadFun();
    void Report(int32_t code, double value, const wchar_t* text);

    StatusCallback m_Callback;
    const std::wstring m_SavePath;
    const std::wstring m_Url;
    CurlClient m_Client;
    bool m_Md5Retried = false;  // worker only
    download::StopSignal m_Stop;
    download::DownloadWorker m_Thread;  // last: stopped before the members above go
};
