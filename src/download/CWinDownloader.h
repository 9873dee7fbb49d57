#pragma once
// The downloader that leaves the transfer to the system's URL download
// service (URLDownloadToFile; libcurl on POSIX), tried up to kTries times.
//
// Reports on its worker: 1001, then 1002 with the fraction done while the
// body arrives, and one of 1003 (done) or 1004 (value: the last failing
// HRESULT as a signed number), both with the text "URLDownloadToFile". An
// empty target path is reported at once as 1004 with 1.0 and "", and the
// attempt still runs. No resume.
//
// The service's word is not taken alone: a file that is empty, or shorter
// than the answer announced, is a failed try (kShortBody), and the file is
// judged as the libcurl downloaders judge theirs (download/DownloadVerdict.h:
// held, its MD5 against the digest that names the package's folder in the
// address after redirects, its publisher): 1006 then 1004 when that fails
// (there is no retry of a verdict here), 1006 then 1003 when the address
// holds no digest. After 1003 the package stays held (TakeVerifiedPackage).
#include "download/CDownloader.h"
#include "download/DownloadWorker.h"
#include "download/StatusCallback.h"
#include "download/StopSignal.h"
#include "platform/UrlDownload.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class CWinDownloader : public CDownloader {
public:
    static constexpr int kTries = 3;
    // Also after the last failed try, before 1004.
    static constexpr std::chrono::milliseconds kRetryPause{1000};
    // UTF-8: the code page in which the address goes out.
    static constexpr uint32_t kBindCodePage = 65001;
    // The HRESULT of a try whose file is empty or shorter than announced
    // (INET_E_DOWNLOAD_FAILURE).
    static constexpr int32_t kShortBody = platform::hresult::kInetDownloadFailure;

    // The bind-status callback handed to the system download: it turns the
    // service's progress into 1002 reports and aborts the download once
    // its owner is going away. Not reference-counted: it lives inside its
    // downloader. Its sink methods are called on the downloading thread.
    class CBindCallback : public platform::BindStatusSink {
    public:
        CBindCallback() = default;
        ~CBindCallback() override;  // aborts a download still using it
        CBindCallback(const CBindCallback&) = delete;
        CBindCallback& operator=(const CBindCallback&) = delete;

        // Replaces the receiver of the 1002 reports; any thread, also from
        // inside a report.
        void SetStatusCallback(StatusCallback callback);
        // Every later OnProgress answers E_ABORT and reports nothing.
        void Abort() { m_Abort = true; }
        // The binding of the last OnStartBinding; only kept.
        void* Binding() const { return m_Binding; }

        // Keeps binding; E_NOTIMPL.
        int32_t OnStartBinding(void* binding) override;
        // E_ABORT once aborted; S_OK without a report while max is 0;
        // otherwise reports 1002 with progress / max and answers S_OK.
        int32_t OnProgress(uint32_t progress, uint32_t max, uint32_t status, const wchar_t* text) override;
        // Puts kBindCodePage into a given code page; E_NOTIMPL.
        int32_t GetBindInfo(uint32_t* codePage) override;

    private:
        mutable std::mutex m_Lock;  // guards m_Callback; never held during a report
        std::shared_ptr<const StatusCallback> m_Callback;
        void* m_Binding = nullptr;
        std::atomic<bool> m_Abort{false};
    };

    // The worker is created suspended at once; the first Start resumes it.
    CWinDownloader(StatusCallback callback, std::wstring url, std::wstring savePath);
    ~CWinDownloader() override;

    void Start() override;

private:
    void DownloadThreadProc();
    // kShortBody (and the file deleted) when the file at the target is
    // empty or shorter than facts announced; otherwise S_OK.
    int32_t CheckLength(const platform::UrlDownloadFacts& facts, int tried);
    // The digest test of a whole file, and the final report.
    void FinishComplete(const platform::UrlDownloadFacts& facts);
    void Report(int32_t code, double value, const wchar_t* text);

    CBindCallback m_BindCallback;
    const StatusCallback m_Callback;
    const std::wstring m_SavePath;
    const std::wstring m_Url;
    download::StopSignal m_Stop;
    download::DownloadWorker m_Thread;  // last: stopped before the members above go
};
