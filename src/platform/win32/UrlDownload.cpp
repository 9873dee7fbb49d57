#include "platform/UrlDownload.h"

#include "platform/win32/Win32.h"

#include <urlmon.h>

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
constexpr DWORD kQueryFlagNumber = 0x20000000;   // HTTP_QUERY_FLAG_NUMBER

// The callback urlmon calls, forwarding to the sink. It lives on the stack
// of one DownloadUrlToFile call, which outlasts every use urlmon makes of
// it, so it is not reference-counted and hands out no other interface.
class BindStatusAdapter final : public IBindStatusCallbackEx {
public:
    explicit BindStatusAdapter(BindStatusSink& sink) : m_Sink(sink) {}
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
        return m_Sink.OnStartBinding(binding);
    }
    HRESULT STDMETHODCALLTYPE GetPriority(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnLowResource(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnProgress(ULONG progress, ULONG max, ULONG status, LPCWSTR text) override {
        if (status == kRedirecting && ++m_Redirects > kMaxRedirects) {
            m_TooManyRedirects = true;
            return E_ABORT;
        }
        if (max > 0) {
            m_LastProgress = progress;
            m_LastMax = max;
        }
        if (status == kEndDownloadData) ReadHttpStatus();
        return m_Sink.OnProgress(progress, max, status, text);
    }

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
    void ReadHttpStatus() {
        if (!m_Binding) return;
        IWinInetHttpInfo* info = nullptr;
        if (FAILED(m_Binding->QueryInterface(IID_IWinInetHttpInfo, reinterpret_cast<void**>(&info))) || !info)
            return;
        DWORD status = 0;
        DWORD size = sizeof status;
        if (SUCCEEDED(info->QueryInfo(kQueryStatusCode | kQueryFlagNumber, &status, &size, nullptr, nullptr)))
            m_HttpStatus = status;
        info->Release();
    }

    BindStatusSink& m_Sink;
    IBinding* m_Binding = nullptr;  // valid between OnStartBinding and the end of the download
    ULONG m_Redirects = 0;
    bool m_TooManyRedirects = false;
    ULONG m_LastProgress = 0;
    ULONG m_LastMax = 0;
    DWORD m_HttpStatus = 0;
};

}  // namespace

int32_t DownloadUrlToFile(const std::wstring& address, const std::wstring& path, BindStatusSink& sink) {
    BindStatusAdapter adapter(sink);
    HRESULT result = ::URLDownloadToFileW(nullptr, address.c_str(), path.c_str(), 0, &adapter);
    if (result == S_OK) result = adapter.Verdict();
    if (adapter.Verdict() == static_cast<HRESULT>(hresult::kInetRedirectFailed)) result = adapter.Verdict();
    // A failed download leaves no file behind: a partial body or an error
    // page is not the resource.
    if (result != S_OK) ::DeleteFileW(path.c_str());
    return static_cast<int32_t>(result);
}

}  // namespace platform
