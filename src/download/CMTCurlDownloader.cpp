#include "download/CMTCurlDownloader.h"

#include "config/InstallerConfig.h"
#include "download/CurlTransfer.h"
#include "download/DownloadVerdict.h"
#include "download/TransferLimits.h"
#include "download/TransientAnswer.h"
#include "http/SharedOptions.h"
#include "platform/FileSystem.h"
#include "platform/InputFile.h"
#include "platform/Thread.h"
#include "utils/Log.h"
#include "utils/Text.h"
#include "utils/Url.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <limits>

namespace {

// The join and the verdict are the completion thread's trace, whichever
// helper writes the line.
constexpr const wchar_t* kFinishTag = L"CMTCurlDownloader::waitForFinishThreadFun";

}  // namespace

CMTCurlDownloader::CMTCurlDownloader(StatusCallback callback, std::wstring url, std::wstring savePath)
    : m_Callback(std::move(callback)),
      m_SavePath(std::move(savePath)),
      m_Url(std::move(url)),
      m_Thread([this] { Start_Down(); }) {
    platform::DeleteOneFile(m_SavePath);
    DeletePartFiles();
}

CMTCurlDownloader::~CMTCurlDownloader() {
    m_Stop.Raise();
    m_Thread.Stop();
    JoinHelpers();
    DestroyParts();
    DeletePartFiles();
}

void CMTCurlDownloader::Start() { m_Thread.Start(); }

std::wstring CMTCurlDownloader::PartPath(const std::wstring& savePath, int index) {
    return savePath + L"_" + std::to_wstring(index);
}

std::string CMTCurlDownloader::RealUrl() const {
    std::lock_guard<std::mutex> lock(m_UrlLock);
    return m_RealUrl;
}

void CMTCurlDownloader::Report(int32_t code, double value, const wchar_t* text) {
    // A downloader that is going away reports nothing more: its receiver
    // may be going away with it.
    if (!m_Stop.Raised() && m_Callback) m_Callback(code, value, text);
}

void CMTCurlDownloader::DeletePartFiles() {
    for (int index = 0; index < kMaxParts; ++index) platform::DeleteOneFile(PartPath(m_SavePath, index));
}

void CMTCurlDownloader::JoinHelpers() {
    std::vector<std::thread> helpers;
    {
        std::lock_guard<std::mutex> lock(m_HelpersLock);
        helpers.swap(m_Helpers);
    }
    for (std::thread& helper : helpers)
        if (helper.joinable()) helper.join();
}

void CMTCurlDownloader::DestroyParts() { m_Parts.clear(); }

void CMTCurlDownloader::Start_Down() {
    // The threads of the previous attempt have ended or are returning from
    // their last report.
    JoinHelpers();
    DestroyParts();

    Report(DownloadCode::kBegins, 1.0, L"");
    UTILS_LOG(L"start download\r\n");
    const std::string address = download::NarrowAddress(m_Url);

    platform::DeleteOneFile(m_SavePath);
    {
        std::lock_guard<std::mutex> lock(m_ProgressLock);
        // A fresh series of attempts starts from nothing; a retry after
        // visible progress resumes the parts.
        if (m_LastPercent == 0.0) DeletePartFiles();
    }
    if ((RealUrl().empty() || m_FileLength < kMinFileLength) && !ProbeWithRetries(address)) {
        Report(DownloadCode::kFailed, 0.0, L"LibCurl");
        return;
    }

    int parts = m_FileLength / kCutBytes;
    if (parts == 0) parts = 1;
    if (parts > kMaxParts) parts = kMaxParts;
    const int32_t partSize = m_FileLength / parts;
    int32_t offset = 0;
    for (int index = 0; index < parts; ++index) {
        const int32_t size = index == parts - 1 ? partSize + m_FileLength % parts : partSize;
        m_Parts.push_back(MakePart(index, offset, size));
        offset += size;
    }

    for (auto& part : m_Parts) {
        if (part->m_State != kPartPending) continue;
        ++m_ActiveParts;
        if (!StartHelper([this, node = part.get()] { downloadThreadFun(this, node); })) {
            part->m_State = kPartFileFailed;
            part->m_File.Close();
            --m_ActiveParts;
        }
        if (!m_Stop.Pause(kPartStartGap)) break;
    }
    if (!StartHelper([this] { waitForFinishThreadFun(this); })) {
        // Without its completion thread the attempt can only end here.
        while (m_ActiveParts > 0) platform::SleepMilliseconds(static_cast<uint32_t>(kFinishPoll.count()));
        waitForFinishThreadFun(this);
    }
}

bool CMTCurlDownloader::StartHelper(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(m_HelpersLock);
    try {
        m_Helpers.emplace_back(std::move(work));
        return true;
    } catch (const std::exception&) {  // the system refused a thread
        return false;
    }
}

std::unique_ptr<CMTCurlDownloader::DownloadPartNode> CMTCurlDownloader::MakePart(int index, int32_t start,
                                                                                int32_t size) {
    auto part = std::make_unique<DownloadPartNode>();
    part->m_PartPath = PartPath(m_SavePath, index);
    int64_t held = 0;
    if (!platform::QueryFileSize(part->m_PartPath, held) || held < 0) held = 0;
    if (held > size) {
        // More than the range holds is a leftover of another package: start
        // the part afresh rather than join bytes that do not belong.
        platform::DeleteOneFile(part->m_PartPath);
        held = 0;
    }
    part->m_Received = held;
    part->m_Start = start;
    part->m_Pos = static_cast<int32_t>(start + held);
    part->m_End = start + size - 1;
    part->m_Curl = http::NewEasyHandle();
    part->m_PartUrl = RealUrl();
    if (part->m_Pos > part->m_End) {
        // Complete already: no thread runs it, and its file is not open.
        part->m_State = 0;
        part->m_Ended = true;
    } else {
        part->m_State = kPartPending;
        // Without a target the part files would land in the working folder.
        if (m_SavePath.empty() || !part->m_File.Open(part->m_PartPath)) part->m_State = kPartFileFailed;
    }
    return part;
}

bool CMTCurlDownloader::ProbeWithRetries(const std::string& address) {
    int budget = kProbeRetryBudget;
    while (!getRealDownloadUrl(address)) {
        if (m_ProbeCode == CURLE_OK || m_Stop.Raised()) return false;
        budget -= download::RetryCost(m_ProbeCode);
        if (budget <= 0) return false;
        UTILS_LOG(L"CurlDownLoader Code=%d\r\n", m_ProbeCode);
        if (!m_Stop.Pause(m_ProbePause)) return false;
    }
    return true;
}

bool CMTCurlDownloader::getRealDownloadUrl(const std::string& address) {
    {
        std::lock_guard<std::mutex> lock(m_UrlLock);
        m_RealUrl.clear();
    }
    m_UrlMd5.clear();
    m_FileLength = 0;
    m_ProbeCode = CURLE_OK;
    m_ProbePause = kPartRetryPause;
    if (!InstallerConfig::Instance().m_CurlReady) return false;
    http::HeaderList headers;  // before the handle, which goes first
    headers.Append("Connection: keep-alive");
    const http::EasyHandle owner = http::NewEasyHandle();
    if (!owner) return false;
    CURL* const handle = owner.Get();

    http::SharedOptions shared = download::ProbeOptions(http::Redirects::kFollowed);
    int code = http::ApplySharedOptions(handle, address, shared);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.Get());
    code |= curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
    code |= curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    code |= curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, download::DiscardBody);
    // So that a downloader going away can end a probe that waits.
    code |= curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    code |= curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProbeProgress);
    code |= curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    download::HeaderBlockWatch headerEnd;
    code |= headerEnd.Attach(handle);
    if (code != 0) return false;
    m_ProbeCode = curl_easy_perform(handle);
    if (m_ProbeCode != CURLE_OK) return false;
    if (!headerEnd.Ended()) {
        // The connection closed inside the headers: the status arrived, the
        // length may not have. Not the server's word, but a cut connection.
        UTILS_LOG(L"answer cut inside its headers\r\n");
        m_ProbeCode = CURLE_RECV_ERROR;
        return false;
    }
    long answered = 0;
    if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &answered) == CURLE_OK &&
        download::IsTransientStatus(answered)) {
        m_ProbePause = download::RetryPause(handle, kPartRetryPause);
        UTILS_LOG(L"answer %ld, pause %lld ms\r\n", answered, static_cast<long long>(m_ProbePause.count()));
        m_ProbeCode = CURLE_HTTP_RETURNED_ERROR;
        return false;
    }

    char* effective = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective && *effective) {
        {
            std::lock_guard<std::mutex> lock(m_UrlLock);
            m_RealUrl = effective;
        }
        UTILS_LOG(L"Download File real url %s\r\n", Utils::AnsiToWide(effective));
        m_UrlMd5 = Utils::GetUrlMd5(effective);
    }
    curl_off_t length = -1;
    long status = 0;
    if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status >= 200 && status <= 399) {
        // Offsets are 32-bit: a larger package is refused like an unknown size.
        m_FileLength = length > std::numeric_limits<int32_t>::max() ? 0 : static_cast<int32_t>(length < 0 ? 0 : length);
        UTILS_LOG(L"Download File Length %lld\r\n", static_cast<long long>(length));
    }
    return !RealUrl().empty() && m_FileLength >= kMinFileLength;
}

void CMTCurlDownloader::downloadThreadFun(CMTCurlDownloader* self, DownloadPartNode* part) {
    int budget = kPartRetryBudget;
    for (;;) {
        const int code = downloadExe(self, part);
        if (code == 0 || budget <= 0 || self->m_Stop.Raised()) break;
        budget -= download::RetryCost(code);
        UTILS_LOG(L"CurlDownLoader Code=%d\r\n", code);
        if (!self->m_Stop.Pause(part->m_RetryPause)) break;
    }
    part->m_File.Close();
    part->m_Ended = true;
    {
        std::lock_guard<std::mutex> lock(self->m_PartEndLock);
        --self->m_ActiveParts;
    }
    self->m_PartEnded.notify_all();
}

int CMTCurlDownloader::downloadExe(CMTCurlDownloader* self, DownloadPartNode* part) {
    if (!part->m_Curl) {
        part->m_State = kPartFileFailed;
        return part->m_State;
    }
    const std::string range = fmt::format("{}-{}", part->m_Pos, part->m_End);
    part->m_BodyAt = -1;
    part->m_BodySeen = 0;
    CURL* const handle = part->m_Curl.Get();
    http::SharedOptions shared;
    shared.connectTimeoutMs = download::Limits().connectSeconds * 1000;
    shared.silenceSeconds = kLowSpeedSeconds;
    shared.redirects = http::Redirects::kFollowed;
    shared.schemes = download::kDownloadSchemes;

    // Fewer, larger reads and writes than libcurl's 16 KiB.
    shared.receiveBufferBytes = kReceiveBufferBytes;
    int code = http::ApplySharedOptions(handle, part->m_PartUrl, shared);
    code |= curl_easy_setopt(handle, CURLOPT_URL, part->m_PartUrl.c_str());
    code |= curl_easy_setopt(handle, CURLOPT_TIMEOUT, 0L);
    code |= curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, WritePart);
    code |= curl_easy_setopt(handle, CURLOPT_WRITEDATA, part);
    code |= curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    code |= curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnPartProgress);
    code |= curl_easy_setopt(handle, CURLOPT_XFERINFODATA, self);
    code |= curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    code |= curl_easy_setopt(handle, CURLOPT_RANGE, range.c_str());
    if (code != 0) {
        curl_easy_reset(handle);
        return code;
    }

    code = curl_easy_perform(handle);
    // The write function refuses bytes past the range; when a server ignored
    // the range that ends the transfer with the range complete.
    if (code == CURLE_WRITE_ERROR && part->m_Pos > part->m_End) code = CURLE_OK;
    // libcurl ends without an error when the connection closed inside the
    // headers, or ended a body that announced no length: a range not yet
    // full was cut, and the next try resumes it.
    if (code == CURLE_OK && part->m_Pos <= part->m_End) code = CURLE_PARTIAL_FILE;
    long answered = 0;
    part->m_RetryPause = code == CURLE_HTTP_RETURNED_ERROR &&
                                 curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &answered) == CURLE_OK &&
                                 download::IsTransientStatus(answered)
                             ? download::RetryPause(handle, kPartRetryPause)
                             : kPartRetryPause;
    if (code != 0)
        UTILS_LOG(L"error:%d:%s\r\n", code, download::Describe(code));
    else
        UTILS_LOG(L"curl_easy_cleanup\r\n");
    curl_easy_reset(handle);
    if (code == 0) part->m_File.Close();
    part->m_State = code;
    return code;
}

size_t CMTCurlDownloader::WritePart(char* data, size_t size, size_t count, void* userData) {
    auto* part = static_cast<DownloadPartNode*>(userData);
    if (!part || !part->m_File.IsOpen() || part->m_Pos > part->m_End) return 0;
    size_t bytes = size * count;
    if (part->m_BodyAt < 0) {
        long status = 0;
        curl_easy_getinfo(part->m_Curl.Get(), CURLINFO_RESPONSE_CODE, &status);
        part->m_BodyAt = status == 206 ? part->m_Pos : 0;
    }
    // A server that ignored the range sends the file from its start: skip
    // to the part's next byte.
    const int64_t at = part->m_BodyAt + part->m_BodySeen;
    part->m_BodySeen += static_cast<int64_t>(bytes);
    size_t skip = 0;
    if (at < part->m_Pos) {
        const int64_t before = part->m_Pos - at;
        if (before >= static_cast<int64_t>(bytes)) return bytes;
        skip = static_cast<size_t>(before);
    }
    data += skip;
    bytes -= skip;
    const int64_t room = static_cast<int64_t>(part->m_End) - part->m_Pos + 1;
    const size_t keep = static_cast<int64_t>(bytes) > room ? static_cast<size_t>(room) : bytes;
    if (!part->m_File.Write(data, keep)) {
        // What reached the file is unknown: the next attempt takes the
        // file's size as it finds it.
        int64_t held = 0;
        if (platform::QueryFileSize(part->m_PartPath, held) && held >= 0 &&
            held <= static_cast<int64_t>(part->m_End) - part->m_Start + 1) {
            part->m_Pos = static_cast<int32_t>(part->m_Start + held);
            part->m_Received = held;
        }
        return 0;
    }
    part->m_Pos += static_cast<int32_t>(keep);
    part->m_Received += static_cast<int64_t>(keep);
    // Fewer bytes than offered ends the transfer once the range is full.
    return skip + keep;
}

int CMTCurlDownloader::OnProbeProgress(void* downloader, int64_t, int64_t, int64_t, int64_t) {
    return static_cast<CMTCurlDownloader*>(downloader)->m_Stop.Raised() ? 1 : 0;
}

int CMTCurlDownloader::OnPartProgress(void* downloader, int64_t, int64_t, int64_t, int64_t) {
    auto* self = static_cast<CMTCurlDownloader*>(downloader);
    if (self->m_Stop.Raised()) return 1;
    std::lock_guard<std::mutex> lock(self->m_ProgressLock);
    const int64_t now = download::WallClockSeconds();
    if (now <= self->m_LastProgressTime) return 0;
    self->m_LastProgressTime = now;
    int64_t percent = 0;
    if (self->m_FileLength >= kMinFileLength) {
        for (const auto& part : self->m_Parts) {
            const int64_t received = part->m_Received;
            if (received > 0) percent += received * 100 / self->m_FileLength;
        }
        if (percent > 100) return 0;
    }
    if (static_cast<double>(percent) - self->m_LastPercent < 1.0) return 0;
    self->m_LastPercent = static_cast<double>(percent);
    self->Report(DownloadCode::kProgress, static_cast<double>(percent) / 100.0, L"");
    return 0;
}

void CMTCurlDownloader::waitForFinishThreadFun(CMTCurlDownloader* self) {
    JoinChase chase;
    while (self->m_ActiveParts > 0) {
        if (!self->m_Stop.Raised() && self->ChaseJoin(chase)) continue;
        // Once stopping, the parts end at their next progress call.
        if (self->m_Stop.Raised()) {
            platform::SleepMilliseconds(10);
            continue;
        }
        // Woken by the last part's end, so that the join follows at once.
        std::unique_lock<std::mutex> lock(self->m_PartEndLock);
        self->m_PartEnded.wait_for(lock, kFinishPoll, [self] { return self->m_ActiveParts == 0; });
    }
    if (self->m_Stop.Raised()) return;  // the destructor cleans up

    int32_t error = 0;
    for (const auto& part : self->m_Parts) {
        if (part->m_State != 0) {
            error = part->m_State;
            break;
        }
    }
    if (error == 0 && !self->JoinParts(chase)) error = kPartFileFailed;
    if (error == 0) {
        self->FinishComplete();
        return;
    }

    self->UndoChase(chase);
    self->DestroyParts();
    bool freshStart;
    {
        std::lock_guard<std::mutex> lock(self->m_ProgressLock);
        freshStart = self->m_LastPercent == 0.0;
        if (self->m_Retried) self->m_LastPercent = 0.0;
    }
    if (freshStart) self->DeletePartFiles();
    if (self->m_Retried) {
        self->Report(DownloadCode::kFailed, error, L"LibCurl");
    } else {
        self->m_Retried = true;
        self->Report(DownloadCode::kRetryAsked, error, L"LibCurl");
    }
}

bool CMTCurlDownloader::ChaseJoin(JoinChase& chase) {
    if (m_Parts.size() != 2 || chase.failed) return false;
    const DownloadPartNode& first = *m_Parts[0];
    const DownloadPartNode& second = *m_Parts[1];
    if (!chase.started) {
        chase.firstSize = static_cast<int64_t>(first.m_End) - first.m_Start + 1;
        // Part 0's thread closes its file before it ends: once it has ended
        // with every byte counted, its file is not touched there again.
        if (!first.m_Ended || first.m_Received != chase.firstSize) return false;
        if (!chase.input.Open(second.m_PartPath) || !chase.joined.Open(first.m_PartPath)) {
            chase.input.Close();
            chase.failed = true;
            return false;
        }
        chase.started = true;
    }
    // What the file holds up to the count is written and stays.
    const int64_t available = second.m_Received - chase.taken;
    if (available <= 0) return false;
    const size_t want = available < static_cast<int64_t>(kJoinBlockBytes) ? static_cast<size_t>(available)
                                                                        : kJoinBlockBytes;
    if (chase.block.size() < want) chase.block.resize(kJoinBlockBytes);
    size_t got = 0;
    if (!chase.input.Read(chase.block.data(), want, got) || !chase.joined.Write(chase.block.data(), got)) {
        chase.failed = true;
        return false;
    }
    chase.taken += static_cast<int64_t>(got);
    return got > 0;
}

void CMTCurlDownloader::UndoChase(JoinChase& chase) {
    chase.input.Close();
    if (!chase.joined.IsOpen()) return;
    chase.joined.Close();
    if (!platform::ShortenFile(m_Parts.front()->m_PartPath, chase.firstSize))
        // Left longer than its range, the part would be fetched afresh.
        platform::DeleteOneFile(m_Parts.front()->m_PartPath);
}

bool CMTCurlDownloader::JoinParts(JoinChase& chase) {
    {
        std::lock_guard<std::mutex> lock(m_ProgressLock);
        m_LastPercent = 0.0;
    }
    // Every part has ended: the chase takes the rest of part 1.
    while (!chase.failed && ChaseJoin(chase)) {
    }
    chase.input.Close();  // the part files go below
    DownloadPartNode& first = *m_Parts.front();
    if (!chase.started || chase.failed) {
        // The chase did not take part 1 whole (or never began): part 0's
        // file goes back to its range and the rest is copied here.
        if (chase.joined.IsOpen()) {
            chase.joined.Close();
            if (!platform::ShortenFile(first.m_PartPath, chase.firstSize)) return false;
        }
        platform::AppendFile joined;
        if (!joined.Open(first.m_PartPath)) return false;
        std::vector<char> block(kJoinBlockBytes);
        for (size_t index = 1; index < m_Parts.size(); ++index) {
            const DownloadPartNode& part = *m_Parts[index];
            platform::InputFile input;
            if (input.Open(part.m_PartPath)) {
                for (;;) {
                    size_t got = 0;
                    if (!input.Read(block.data(), block.size(), got)) return false;
                    if (got == 0) break;
                    if (!joined.Write(block.data(), got)) return false;
                }
            }
        }
    }
    chase.joined.Close();
    for (size_t index = 1; index < m_Parts.size(); ++index)
        UTILS_LOG_AS(kFinishTag, L"partPath::%s\r\n", m_Parts[index]->m_PartPath);
    platform::DeleteOneFile(m_SavePath);
    if (!platform::ReplaceFileWith(first.m_PartPath, m_SavePath)) return false;
    DeletePartFiles();
    return true;
}

void CMTCurlDownloader::FinishComplete() {
    platform::HeldFile verified;
    const int32_t verdict = download::JudgeDownload(
        m_SavePath, m_UrlMd5, L"mtcurl", download::VerifyRetry::kOnce, m_Retried,
        [this](int32_t code, double value, const wchar_t* text) { Report(code, value, text); }, verified);
    DestroyParts();
    if (verdict != DownloadCode::kComplete) {
        if (verdict == DownloadCode::kFailed)
            UTILS_LOG_AS(kFinishTag, L"finish recv, md5 chaek failed and retry failed.\r\n");
        else
            UTILS_LOG_AS(kFinishTag, L"finish recv, md5 chaek failed retry once.\r\n");
        Report(verdict, 0.0, L"LibCurl");
        return;
    }
    UTILS_LOG_AS(kFinishTag, L"finish recv\r\n");
    KeepVerifiedPackage(std::move(verified));
    Report(DownloadCode::kComplete, 0.0, L"LibCurl");
}
