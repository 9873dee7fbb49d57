#include "download/CurlClient.h"

#include "download/CurlTransfer.h"
#include "download/TransferLimits.h"
#include "analytics/reporting/InstallerReporting.h"
#include "http/SharedOptions.h"
#include "platform/AppendFile.h"
#include "platform/FileSystem.h"
#include "utils/Log.h"
#include "utils/Text.h"

#include <curl/curl.h>
#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <memory>

namespace {

constexpr const wchar_t* kPartSuffix = L".part";
constexpr size_t kMaxReasonChars = 199;

// libcurl hands the body over in pieces of up to its receive buffer
// (CurlClient::kReceiveBufferBytes); they are gathered into writes of at
// most this size. Nothing reads the ".part" file while the transfer runs,
// and the rest is written before the transfer returns.
constexpr size_t kWriteBufferBytes = 256 * 1024;

// Where the body goes: the ".part" file.
struct PartSink {
    platform::AppendFile file;
    std::string pending;  // received, not yet written

    // Writes what is pending; false when the file refuses it.
    bool Flush() {
        if (pending.empty()) return true;
        const bool written = file.Write(pending.data(), pending.size());
        pending.clear();
        return written;
    }
};

size_t WritePart(char* data, size_t size, size_t count, void* userData) {
    auto* sink = static_cast<PartSink*>(userData);
    const size_t bytes = size * count;
    // Cut to the block size: a piece larger than the room left would make
    // the block grow past it.
    for (size_t taken = 0; taken < bytes;) {
        const size_t piece = std::min(kWriteBufferBytes - sink->pending.size(), bytes - taken);
        sink->pending.append(data + taken, piece);
        taken += piece;
        if (sink->pending.size() >= kWriteBufferBytes && !sink->Flush()) return 0;
    }
    return bytes;
}

void ReportRefusedStatus(long status) {
    std::wstring reason = fmt::sprintf(L"1.获取文件大小的状态码为=%ld；", status);
    if (reason.size() > kMaxReasonChars) reason.resize(kMaxReasonChars);
    corvel::reporting::ReportTask(L"下载失败原因", reason, 0, {{L"AB", L"IN"}});
}

// The announced body size (-1.0 when none was announced); the query's code.
int ContentLength(CURL* handle, double& length) {
    curl_off_t announced = -1;
    const CURLcode code = curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (code == CURLE_OK) length = announced < 0 ? -1.0 : static_cast<double>(announced);
    return code;
}

// The options of a header-only request that follows redirects; the OR of
// their codes.
int SetRedirectProbeOptions(CURL* handle, const std::string& address) {
    int code = http::ApplySharedOptions(handle, address, download::ProbeOptions(http::Redirects::kFollowed));
    code |= curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
    code |= curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    code |= curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, download::DiscardBody);
    return code;
}

}  // namespace

CurlClient::CurlClient(std::wstring url, std::wstring savePath, void* owner, OwnerProgress progress)
    : m_Url(std::move(url)), m_SavePath(std::move(savePath)), m_Owner(owner), m_OwnerProgress(progress) {}

CurlClient::~CurlClient() {
    m_Stop = true;
    platform::DeleteOneFile(GetSavePath(true));
}

std::wstring CurlClient::GetSavePath(bool withPartSuffix) const {
    return withPartSuffix ? m_SavePath + kPartSuffix : m_SavePath;
}

int CurlClient::Start() {
    UTILS_LOG(L"start download\r\n");
    const std::wstring partPath = GetSavePath(true);
    const std::string address = download::NarrowAddress(m_Url);

    if (m_RealUrl.empty() || m_FileLength < kMinFileLength) {
        const http::EasyHandle head = Head(address);
        m_RealUrl = GetEffectiveUrl(head.Get());
        m_FileLength = GetDownloadFileLength(head.Get());
    }
    int result = 0;
    if (m_RealUrl.empty() || m_FileLength < kMinFileLength) {
        m_RealUrl = GetRealUrl_Str(address);
        if (!m_RealUrl.empty()) m_FileLength = GetDownloadFileLength_Str(m_RealUrl);
        if (m_FileLength < kMinFileLength) result = kSizeRefused;
    }
    if (result == 0) result = Transfer();
    UTILS_LOG(L"error:%d:%s\r\n", result, download::Describe(result));
    if (result == 0) {
        platform::DeleteOneFile(m_SavePath);
        // A failed rename (the target held open) still counts as done: the
        // verdict then judges what the target holds, which is not what was
        // received.
        platform::ReplaceFileWith(partPath, m_SavePath);
    }
    UTILS_LOG(L"end download\r\n");
    return result;
}

int CurlClient::Transfer() {
    // Without a target the part file would land in the working folder.
    if (m_SavePath.empty()) return kPartFileFailed;
    m_Curl = http::NewEasyHandle();
    if (!m_Curl) return kNoHandle;
    // Ends the call before a transfer.
    const auto endEarly = [this](int result) {
        m_Curl.Reset();
        return result;
    };
    PartSink part;
    const std::wstring partPath = GetSavePath(true);
    if (!part.file.Open(partPath)) return endEarly(kPartFileFailed);
    int64_t existing = 0;
    if (!platform::QueryFileSize(partPath, existing)) existing = -1;
    if (existing >= 0 && static_cast<double>(existing) == m_FileLength) {
        // Received whole by an earlier call whose rename failed: nothing is
        // left to ask for, and a resume from the end would be refused.
        m_ResumeFrom = existing;
        return endEarly(0);
    }
    if (static_cast<double>(existing) > m_FileLength) {
        // More than the file holds belongs to another package.
        part.file.Close();
        platform::DeleteOneFile(partPath);
        if (!part.file.Open(partPath)) return endEarly(kPartFileFailed);
    }
    CURL* const curl = m_Curl.Get();
    const download::TransferLimits& limits = download::Limits();
    http::SharedOptions shared;
    shared.connectTimeoutMs = limits.connectSeconds * 1000;
    shared.silenceSeconds = limits.bodySilenceSeconds;
    shared.redirects = http::Redirects::kFollowed;
    shared.schemes = download::kDownloadSchemes;

    // Fewer, larger reads and writes than libcurl's 16 KiB.
    shared.receiveBufferBytes = kReceiveBufferBytes;
    int result = http::ApplySharedOptions(curl, m_RealUrl, shared);
    http::HeaderList headers;
    headers.Append("Connection: keep-alive");
    headers.Append("Accept-Encoding: gzip, deflate");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.Get());
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPIDLE, 10L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPINTVL, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 0L);
    result |= curl_easy_setopt(curl, CURLOPT_URL, m_RealUrl.c_str());
    result |= curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WritePart);
    result |= curl_easy_setopt(curl, CURLOPT_WRITEDATA, &part);
    result |= curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    result |= curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ProgressCallback);
    result |= curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    result |= curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    int64_t size = 0;
    m_ResumeFrom = platform::QueryFileSize(partPath, size) ? size : -1;
    if (m_ResumeFrom > 0)
        result |= curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(m_ResumeFrom));
    part.pending.reserve(kWriteBufferBytes);
    if (result == 0) result = curl_easy_perform(curl);
    m_Curl.Reset();
    // What arrived before an error is kept too: a retry resumes after it.
    if (!part.Flush() && result == 0) result = CURLE_WRITE_ERROR;
    part.file.Close();
    // A server that does not honour ranges cannot resume: the next call
    // starts over from the first byte.
    if (result == kRangeRefused) platform::DeleteOneFile(partPath);
    return result;
}

int CurlClient::ProgressCallback(void* client, int64_t totalToDownload, int64_t downloadedNow, int64_t,
                                 int64_t) {
    auto* self = static_cast<CurlClient*>(client);
    if (self->m_Stop) return 1;
    const int64_t now = download::WallClockSeconds();
    if (now <= self->m_LastProgressTime) return 0;
    self->m_LastProgressTime = now;
    curl_off_t averageSpeed = 0;
    const double speed = self->m_Curl &&
                                 curl_easy_getinfo(self->m_Curl.Get(), CURLINFO_SPEED_DOWNLOAD_T, &averageSpeed) == CURLE_OK
                             ? static_cast<double>(averageSpeed)
                             : 0.0;
    double percent;
    if (self->m_FileLength > kMinFileLength) {
        percent = static_cast<double>(downloadedNow + self->m_ResumeFrom) / self->m_FileLength * 100.0;
    } else {
        if (downloadedNow <= 0 || totalToDownload <= 0) return 0;
        percent = static_cast<double>(downloadedNow) * 100.0 / static_cast<double>(totalToDownload);
    }
    if (percent == 0.0) return 0;
    if (self->m_OwnerProgress) self->m_OwnerProgress(self->m_Owner, speed, 0.0, percent);
    if (totalToDownload != 0)
        UTILS_LOG(L" %dM %dM   progress:%f%%  speed:%f \n", downloadedNow / 1048576, totalToDownload / 1048576,
                  static_cast<double>(static_cast<float>(percent)), static_cast<double>(static_cast<float>(speed / 1024)));
    return 0;
}

http::EasyHandle CurlClient::Head(const std::string& address) {
    http::EasyHandle handle = http::NewEasyHandle();
    int code = 0;
    if (handle) {
        code = SetRedirectProbeOptions(handle.Get(), address);
        if (code == 0) {
            code = curl_easy_perform(handle.Get());
            if (code != 0) UTILS_LOG(L"error:%d:%s", code, download::Describe(code));
        }
    }
    UTILS_LOG(L"error:%d:%s\r\n", code, download::Describe(code));
    return handle;
}

std::string CurlClient::GetEffectiveUrl(CURL* handle) {
    char* url = nullptr;
    if (!handle || curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK || !url) return {};
    return url;
}

double CurlClient::GetDownloadFileLength(CURL* handle) {
    double length = -1.0;
    const int code = handle ? ContentLength(handle, length) : static_cast<int>(CURLE_BAD_FUNCTION_ARGUMENT);
    UTILS_LOG(L"error:%d:%s\r\n", code, download::Describe(code));
    long status = 0;
    if (handle && curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status >= 200 &&
        status <= 399)
        return length;
    ReportRefusedStatus(status);
    return -1.0;
}

double CurlClient::GetDownloadFileLength_Str(const std::string& address) {
    double length = -1.0;
    int code = 0;
    const http::EasyHandle handle = http::NewEasyHandle();
    if (handle) {
        CURL* const curl = handle.Get();
        code = http::ApplySharedOptions(curl, address, download::ProbeOptions(http::Redirects::kNotFollowed));
        code |= curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
        code |= curl_easy_setopt(curl, CURLOPT_HEADER, 1L);
        code |= curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        code |= curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, download::DiscardBody);
        if (code == 0) {
            curl_easy_perform(curl);
            ContentLength(curl, length);
            long status = 0;
            const int statusCode = curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            if (statusCode != CURLE_OK || status < 200 || status > 400) {
                ReportRefusedStatus(status);
                code = statusCode;
            }
        }
    }
    UTILS_LOG(L"error:%d:%s\r\n", code, download::Describe(code));
    return length;
}

std::string CurlClient::GetRealUrl_Str(const std::string& address) {
    std::string result;
    const http::EasyHandle handle = http::NewEasyHandle();
    if (handle) {
        int code = SetRedirectProbeOptions(handle.Get(), address);
        if (code == 0) {
            code = curl_easy_perform(handle.Get());
            if (code != 0) UTILS_LOG(L"error:%d:%s", code, download::Describe(code));
            else result = GetEffectiveUrl(handle.Get());
        }
    }
    return result.empty() ? address : result;
}
