#include "platform/UrlDownload.h"

#include "platform/win32/Win32.h"

#include <urlmon.h>
#include <wininet.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

// urlmon calls the bind-status callback only when the binding moves.
const bool kUrlDownloadPollsSink = false;
const bool kUrlDownloadEndsRedirectLoops = false;

namespace {

// BINDSTATUS values this adapter watches besides the sink's.
constexpr ULONG kRedirecting = 3;         // BINDSTATUS_REDIRECTING
constexpr ULONG kEndDownloadData = 6;     // BINDSTATUS_ENDDOWNLOADDATA
// libcurl's later default, as the other downloads use: a redirect loop
// ends instead of spinning.
constexpr ULONG kMaxRedirects = 30;
constexpr DWORD kQueryStatusCode = 19;           // HTTP_QUERY_STATUS_CODE
constexpr DWORD kQueryContentLength = 5;         // HTTP_QUERY_CONTENT_LENGTH
constexpr DWORD kQueryFlagNumber = 0x20000000;   // HTTP_QUERY_FLAG_NUMBER
// The longest address kept from the service.
constexpr DWORD kMaxAddressChars = 4096;

// Ends a binding that has been silent for too long. urlmon waits for an
// answer without a limit of its own (Wine's, at least, waits until the
// server closes the connection) and calls the callback only when the
// binding moves, so the binding is aborted from a thread of this object's
// own: IBinding::Abort, which urlmon's clients call to cancel a download.
class SilenceWatchdog {
public:
    explicit SilenceWatchdog(long seconds)
        : m_LimitMs(seconds > 0 ? static_cast<ULONGLONG>(seconds) * 1000u : 0), m_Thread([this] { Watch(); }) {}
    ~SilenceWatchdog() {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Done = true;
        }
        m_Wake.notify_all();
        m_Thread.join();
        if (m_Binding) m_Binding->Release();
    }
    SilenceWatchdog(const SilenceWatchdog&) = delete;
    SilenceWatchdog& operator=(const SilenceWatchdog&) = delete;

    // The binding to abort; kept (with a reference of its own) until the
    // watchdog goes.
    void Attach(IBinding* binding) {
        if (!binding) return;
        binding->AddRef();
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_Binding) m_Binding->Release();
        m_Binding = binding;
        m_LastActivity = ::GetTickCount64();
    }
    // The binding moved.
    void Touch() {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_LastActivity = ::GetTickCount64();
    }
    // True once the watchdog aborted the binding.
    bool Fired() const {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Fired;
    }

private:
    static constexpr auto kPoll = std::chrono::milliseconds(200);

    void Watch() {
        std::unique_lock<std::mutex> lock(m_Lock);
        while (!m_Done && !m_Fired) {
            m_Wake.wait_for(lock, kPoll, [this] { return m_Done; });
            if (m_Done || m_LimitMs == 0) continue;
            if (::GetTickCount64() - m_LastActivity < m_LimitMs) continue;
            m_Fired = true;
            if (m_Binding) m_Binding->Abort();
        }
    }

    const ULONGLONG m_LimitMs;
    mutable std::mutex m_Lock;  // guards the members below
    std::condition_variable m_Wake;
    IBinding* m_Binding = nullptr;
    ULONGLONG m_LastActivity = ::GetTickCount64();
    bool m_Done = false;
    bool m_Fired = false;
    std::thread m_Thread;  // last: started once the members above exist
};

// The callback urlmon calls, forwarding to the sink. It lives on the stack
// of one DownloadUrlToFile call, which outlasts every use urlmon makes of
// it, so it is not reference-counted and hands out no other interface.
class BindStatusAdapter final : public IBindStatusCallbackEx {
public:
    BindStatusAdapter(BindStatusSink& sink, SilenceWatchdog& watchdog) : m_Sink(sink), m_Watchdog(watchdog) {}
    BindStatusAdapter(const BindStatusAdapter&) = delete;
    BindStatusAdapter& operator=(const BindStatusAdapter&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        if (object) *object = nullptr;
        return E_NOTIMPL;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 0; }
    ULONG STDMETHODCALLTYPE Release() override { return 0; }

    HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD, IBinding* binding) override {
        m_Binding = binding;
        m_Watchdog.Attach(binding);
        return m_Sink.OnStartBinding(binding);
    }
    HRESULT STDMETHODCALLTYPE GetPriority(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnLowResource(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnProgress(ULONG progress, ULONG max, ULONG status, LPCWSTR text) override {
        m_Watchdog.Touch();
        if (status == kRedirecting) {
            if (++m_Redirects > kMaxRedirects) {
                m_TooManyRedirects = true;
                return E_ABORT;
            }
            // The status text names the address the redirect leads to.
            if (text && *text) m_FinalAddress = text;
        }
        if (max > 0) {
            m_LastProgress = progress;
            m_LastMax = max;
        }
        if (status == kEndDownloadData) ReadHttpFacts();
        return m_Sink.OnProgress(progress, max, status, text);
    }

    // The address after redirects, empty when the service named none; the
    // announced length, -1 when none.
    const std::wstring& FinalAddress() const { return m_FinalAddress; }
    int64_t AnnouncedLength() const { return m_AnnouncedLength; }

    // What the service may report as success although the file is not the
    // resource: an HTTP error page, or a body that ended early. 0 when the
    // download is sound.
    HRESULT Verdict() const {
        if (m_TooManyRedirects) return static_cast<HRESULT>(hresult::kInetRedirectFailed);
        if (m_HttpStatus == 404 || m_HttpStatus == 410) return static_cast<HRESULT>(hresult::kInetObjectNotFound);
        if (m_HttpStatus >= 400) return static_cast<HRESULT>(hresult::kInetDataNotAvailable);
        if (m_LastMax > 0 && m_LastProgress < m_LastMax) return static_cast<HRESULT>(hresult::kInetDownloadFailure);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD*, BINDINFO* bindInfo) override {
        if (!bindInfo) return m_Sink.GetBindInfo(nullptr);
        uint32_t codePage = bindInfo->dwCodePage;
        const HRESULT result = m_Sink.GetBindInfo(&codePage);
        bindInfo->dwCodePage = codePage;
        return result;
    }
    HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID, IUnknown*) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetBindInfoEx(DWORD*, BINDINFO*, DWORD*, DWORD*) override { return E_NOTIMPL; }

private:
    // The HTTP status, the announced length and the address of the answer
    // that was kept.
    void ReadHttpFacts() {
        if (!m_Binding) return;
        IWinInetHttpInfo* info = nullptr;
        if (FAILED(m_Binding->QueryInterface(IID_IWinInetHttpInfo, reinterpret_cast<void**>(&info))) || !info)
            return;
        DWORD status = 0;
        DWORD size = sizeof status;
        if (SUCCEEDED(info->QueryInfo(kQueryStatusCode | kQueryFlagNumber, &status, &size, nullptr, nullptr)))
            m_HttpStatus = status;
        DWORD length = 0;
        size = sizeof length;
        if (info->QueryInfo(kQueryContentLength | kQueryFlagNumber, &length, &size, nullptr, nullptr) == S_OK)
            m_AnnouncedLength = length;
        // The request's own address, which WinINet moves along the redirects
        // it follows without telling urlmon.
        std::wstring address(kMaxAddressChars, L'\0');
        size = static_cast<DWORD>(address.size() * sizeof(wchar_t));
        if (info->QueryOption(INTERNET_OPTION_URL, address.data(), &size) == S_OK) {
            address.resize(wcsnlen(address.c_str(), address.size()));
            if (!address.empty()) m_FinalAddress = address;
        }
        info->Release();
    }

    BindStatusSink& m_Sink;
    SilenceWatchdog& m_Watchdog;
    IBinding* m_Binding = nullptr;  // valid between OnStartBinding and the end of the download
    ULONG m_Redirects = 0;
    bool m_TooManyRedirects = false;
    ULONG m_LastProgress = 0;
    ULONG m_LastMax = 0;
    DWORD m_HttpStatus = 0;
    std::wstring m_FinalAddress;
    int64_t m_AnnouncedLength = -1;
};

}  // namespace

int32_t DownloadUrlToFile(const std::wstring& address, const std::wstring& path, BindStatusSink& sink,
                          long silenceSeconds, UrlDownloadFacts& facts) {
    SilenceWatchdog watchdog(silenceSeconds);
    BindStatusAdapter adapter(sink, watchdog);
    HRESULT result = ::URLDownloadToFileW(nullptr, address.c_str(), path.c_str(), 0, &adapter);
    // An aborted binding may still count as done; its file is not whole.
    if (watchdog.Fired()) result = static_cast<HRESULT>(hresult::kInetConnectionTimeout);
    facts.finalAddress = adapter.FinalAddress().empty() ? address : adapter.FinalAddress();
    facts.announcedLength = adapter.AnnouncedLength();
    if (result == S_OK) result = adapter.Verdict();
    if (adapter.Verdict() == static_cast<HRESULT>(hresult::kInetRedirectFailed)) result = adapter.Verdict();
    // A failed download leaves no file behind: a partial body or an error
    // page is not the resource.
    if (result != S_OK) ::DeleteFileW(path.c_str());
    return static_cast<int32_t>(result);
}

}  // namespace platform
