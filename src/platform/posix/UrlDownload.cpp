#include "platform/UrlDownload.h"

#include "http/CurlHandles.h"
#include "http/SharedOptions.h"
#include "platform/Handles.h"
#include "platform/posix/FileMode.h"
#include "platform/posix/Utf8.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <mutex>

namespace platform {

// libcurl calls the transfer-information callback about once a second even
// while nothing arrives.
const bool kUrlDownloadPollsSink = true;
const bool kUrlDownloadEndsRedirectLoops = true;

namespace {

constexpr long kConnectTimeoutMs = 60 * 1000;
constexpr long kFirstFailingStatus = 400;
constexpr uint32_t kBeginDownloadData = 4;  // BINDSTATUS_BEGINDOWNLOADDATA
constexpr uint32_t kEndDownloadData = 6;    // BINDSTATUS_ENDDOWNLOADDATA

// libcurl's process-wide state, set up once and kept for the life of the
// process, as the system's own service would be.
void InitialiseLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

int32_t FromErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case EISDIR:
            return hresult::kPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return hresult::kAccessDenied;
        case ENOSPC:
        case EDQUOT:
            return hresult::kDiskFull;
        default:
            return hresult::kFail;
    }
}

// The target file. It is created (or emptied) only when the first body
// byte arrives, so a download that fails before that leaves an existing
// file alone; what this object wrote is deleted again on failure.
class Target {
public:
    explicit Target(const std::wstring& path) : m_Path(posix::ToUtf8(path)) {}
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    bool Write(const char* data, size_t size) {
        if (!Open()) return false;
        while (size > 0) {
            const ssize_t written = ::write(m_File.Get(), data, size);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                m_Error = written < 0 ? errno : ENOSPC;
                return false;
            }
            data += written;
            size -= static_cast<size_t>(written);
        }
        return true;
    }

    // The file holds the whole body: a body without bytes still makes one.
    bool Finish() {
        if (!Open()) return false;
        const int fd = m_File.Release();
        if (::close(fd) != 0) {
            m_Error = errno;
            return false;
        }
        return true;
    }

    void Discard() {
        m_File.Reset();
        if (m_Created) ::unlink(m_Path.c_str());
        m_Created = false;
    }

    // The HRESULT of the last file error; kFail when there was none.
    int32_t Failure() const { return m_Error ? FromErrno(m_Error) : hresult::kFail; }

private:
    bool Open() {
        if (m_File) return true;
        if (m_Error) return false;
        m_File.Reset(::open(m_Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kDownloadFileMode));
        if (!m_File) {
            m_Error = errno;
            return false;
        }
        m_Created = true;
        return true;
    }

    const std::string m_Path;
    FileHandle m_File;
    bool m_Created = false;
    int m_Error = 0;
};

struct Transfer {
    BindStatusSink& sink;
    Target& target;
    uint64_t written = 0;  // body bytes of the kept answer in the target
    bool dataReported = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const size_t bytes = size * count;
    if (!transfer->target.Write(data, bytes)) return 0;  // ends the transfer with CURLE_WRITE_ERROR
    transfer->written += bytes;
    return bytes;
}

// The body's progress as urlmon reports it, in 32 bits: a size past 4 GiB
// is scaled down, keeping the fraction.
void Scale(uint64_t done, uint64_t whole, uint32_t& progress, uint32_t& max) {
    if (done > whole) done = whole;
    while (whole > std::numeric_limits<uint32_t>::max()) {
        whole >>= 1;
        done >>= 1;
    }
    progress = static_cast<uint32_t>(done);
    max = static_cast<uint32_t>(whole);
}

int OnTransferInfo(void* context, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(context);
    // Until bytes of the answer that is kept arrive (redirect answers are
    // never kept), urlmon would still be connecting and shows no amount.
    // The own byte count rather than libcurl's stands for "now", since that
    // one may include what came before a redirect.
    uint32_t progress = 0;
    uint32_t max = 0;
    uint32_t status = bindstatus::kConnecting;
    if (transfer->written > 0) {
        Scale(transfer->written, total > 0 ? static_cast<uint64_t>(total) : 0, progress, max);
        status = transfer->dataReported ? bindstatus::kDownloadingData : kBeginDownloadData;
        transfer->dataReported = true;
    }
    return transfer->sink.OnProgress(progress, max, status, nullptr) == hresult::kAbort ? 1 : 0;
}

int32_t FromHttpStatus(long status) {
    switch (status) {
        case 401:
        case 407:
            return hresult::kInetAuthenticationRequired;
        case 404:
        case 410:
            return hresult::kInetObjectNotFound;
        default:
            return hresult::kInetDataNotAvailable;
    }
}

int32_t FromCurl(CURLcode code, long status, const Target& target) {
    switch (code) {
        case CURLE_OK:
            return status >= kFirstFailingStatus ? FromHttpStatus(status) : hresult::kOk;
        case CURLE_HTTP_RETURNED_ERROR:
            return FromHttpStatus(status);
        case CURLE_ABORTED_BY_CALLBACK:
            return hresult::kAbort;
        case CURLE_WRITE_ERROR:
            return target.Failure();
        case CURLE_OUT_OF_MEMORY:
            return hresult::kOutOfMemory;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return hresult::kInetUnknownProtocol;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_FILE_COULDNT_READ_FILE:
            return hresult::kInetResourceNotFound;
        case CURLE_COULDNT_CONNECT:
            return hresult::kInetCannotConnect;
        case CURLE_OPERATION_TIMEDOUT:
            return hresult::kInetConnectionTimeout;
        case CURLE_TOO_MANY_REDIRECTS:
            return hresult::kInetRedirectFailed;
        case CURLE_LOGIN_DENIED:
            return hresult::kInetAuthenticationRequired;
        case CURLE_REMOTE_ACCESS_DENIED:
            return hresult::kAccessDenied;
        case CURLE_PEER_FAILED_VERIFICATION:
            return hresult::kInetInvalidCertificate;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_USE_SSL_FAILED:
            return hresult::kInetSecurityProblem;
        default:
            // A malformed address among them: urlmon answers that, too,
            // with its general download failure.
            return hresult::kInetDownloadFailure;
    }
}

// The address as it goes out: UTF-8, with blanks, controls and every byte
// outside ASCII percent-encoded, as urlmon canonicalises an address before
// it uses it (libcurl refuses a blank, and decodes a file path again).
std::string RequestAddress(const std::wstring& address) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char byte : posix::ToUtf8(address)) {
        if (byte > 0x20 && byte < 0x7F) {
            encoded.push_back(static_cast<char>(byte));
        } else {
            encoded.push_back('%');
            encoded.push_back(kHex[byte >> 4]);
            encoded.push_back(kHex[byte & 15]);
        }
    }
    return encoded;
}

}  // namespace

int32_t DownloadUrlToFile(const std::wstring& address, const std::wstring& path, BindStatusSink& sink,
                          long silenceSeconds, UrlDownloadFacts& facts) {
    facts = UrlDownloadFacts{address, -1};
    InitialiseLibraryOnce();
    const http::EasyHandle handle = http::NewEasyHandle();
    if (!handle) return hresult::kOutOfMemory;
    CURL* curl = handle.Get();

    const std::string url = RequestAddress(address);
    Target target(path);
    Transfer transfer{sink, target};
    http::SharedOptions shared;
    shared.connectTimeoutMs = kConnectTimeoutMs;
    shared.silenceSeconds = silenceSeconds;
    shared.redirects = http::Redirects::kFollowed;
    int options = http::ApplySharedOptions(curl, url, shared);
    options |= curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    options |= curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    options |= curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    options |= curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    options |= curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    options |= curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    options |= curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    options |= curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnTransferInfo);
    options |= curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (options != CURLE_OK) return hresult::kFail;

    sink.OnStartBinding(curl);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    char* effective = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective && *effective)
        facts.finalAddress = posix::FromUtf8(effective);
    curl_off_t announced = -1;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK && announced >= 0)
        facts.announcedLength = static_cast<int64_t>(announced);
    int32_t result = FromCurl(code, status, target);
    if (result == hresult::kOk && !target.Finish()) result = target.Failure();
    if (result != hresult::kOk) {
        target.Discard();
        return result;
    }
    if (transfer.written > 0) {
        curl_off_t total = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        uint32_t progress = 0;
        uint32_t max = 0;
        Scale(transfer.written, total > 0 ? static_cast<uint64_t>(total) : transfer.written, progress, max);
        // The body is complete; an abort asked for now changes nothing.
        sink.OnProgress(progress, max, kEndDownloadData, nullptr);
    }
    return hresult::kOk;
}

}  // namespace platform
