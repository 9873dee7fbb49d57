/*
 * Looks up the machine's public IP and location on a detached worker thread and hands the result
 * to readers. One heap Service, guarded by g_ServiceLock, holds the worker's stop and running
 * flags, the request URL, and the location under a lock of its own. Start launches the worker
 * unless one is running or an IP is already known. The worker posts signed requests until a reply
 * yields an IP or stop is set, ReadLocation copies the location out, and Stop waits for the worker
 * and then frees the Service. The location lock is only ever tried, never waited on.
 */
#include "analytics/sdk/LocationTime.h"

#include "http/CurlHandles.h"
#include "http/SharedOptions.h"
#include "platform/Thread.h"
#include "utils/Md5.h"

#include <curl/curl.h>
#include <json/json.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

namespace cv_analytics {

namespace {

struct Service {
    std::atomic<bool> running{false};
    std::atomic<bool> stop{false};
    std::mutex lock;  // guards location
    CvLocation location;
    std::string requestUrl;
};

// Created by the first start, destroyed by stop.
std::mutex g_ServiceLock;
Service* g_Service = nullptr;

constexpr long kTimeoutMs = 1000;
constexpr long kConnectTimeoutMs = 2000;

// Keeps at most kMaxReplyBytes of the body but reports every byte as taken, because returning less
// would make libcurl fail the transfer with a write error. Example: with 10 bytes of room left, a
// 200-byte chunk appends 10 bytes and still returns 200.
size_t AppendReply(char* data, size_t size, size_t count, void* user) {
    auto* reply = static_cast<std::string*>(user);
    const size_t bytes = size * count;
    if (reply->size() < CvLocationTime::kMaxReplyBytes)
        reply->append(data, std::min(bytes, CvLocationTime::kMaxReplyBytes - reply->size()));
    return bytes;
}

bool KnowsIp(Service& service) {
    std::unique_lock<std::mutex> lock(service.lock, std::try_to_lock);
    return lock.owns_lock() && !service.location.ip.empty();  // a busy lock counts as unknown
}

// The credential is computed over the same seconds value that is sent in X-HM-Time, so the two
// headers agree.
bool Request(CURL* curl, const std::string& url, std::string& reply) {
    const std::string time = std::to_string(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    http::HeaderList headers;
    headers.Append("Content-Type:application/json");
    headers.Append("X-HM-Time:" + time);
    headers.Append("X-HM-Credential:" + CvLocationTime::Credential(time));
    http::SharedOptions shared;
    shared.connectTimeoutMs = kConnectTimeoutMs;
    shared.peerCheck = http::PeerCheck::kSkipped;
    http::ApplySharedOptions(curl, url, shared);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.Get());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kTimeoutMs);
    long status = 0;
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The handle is reused by the next request: it forgets this one's
    // options (the header list among them) before the list goes.
    curl_easy_reset(curl);
    // Only a completed transfer with HTTP status 200 counts; status stays 0 when the perform call
    // failed.
    return code == CURLE_OK && status == 200;
}

// The requests, on one handle that is gone before the service is told.
void Ask(Service& service) {
    const http::EasyHandle curl = http::NewEasyHandle();
    if (!curl) return;
    while (!service.stop) {
        if (KnowsIp(service)) break;
        std::string reply;
        // A reply that arrives while a reader holds the location lock is dropped, and the next
        // round asks again.
        if (Request(curl.Get(), service.requestUrl, reply)) {
            std::unique_lock<std::mutex> lock(service.lock, std::try_to_lock);
            if (lock.owns_lock()) CvLocationTime::ParseReply(reply, service.location);
        }
        if (KnowsIp(service)) break;
        // Between tries the worker sleeps kRetryWaitSteps steps of 100 ms and checks stop at each
        // step, so Stop does not wait out the whole pause.
        for (int step = 0; step < CvLocationTime::kRetryWaitSteps && !service.stop; ++step)
            platform::SleepMilliseconds(100);
    }
}

void Work(Service* service) {
    Ask(*service);
    service->running = false;  // the last touch: Stop() may free the service now
}

}  // namespace

void CvLocationTime::Start(const std::string& requestUrl) {
    std::lock_guard<std::mutex> guard(g_ServiceLock);
    // A Start while the worker runs, or after an IP was found, changes nothing, not even the URL.
    // If an earlier worker ended with no IP because no handle could be made, the same Service is
    // reused with the new URL.
    if (g_Service && (g_Service->running || KnowsIp(*g_Service))) return;
    if (!g_Service) g_Service = new Service;
    g_Service->requestUrl = requestUrl;
    g_Service->stop = false;
    g_Service->running = true;
    std::thread(Work, g_Service).detach();
}

bool CvLocationTime::ReadLocation(CvLocation& location) {
    std::lock_guard<std::mutex> guard(g_ServiceLock);
    if (!g_Service) return false;
    std::unique_lock<std::mutex> lock(g_Service->lock, std::try_to_lock);
    // Returns false when there is no Service, the lock is busy, or no IP has arrived yet; location
    // is left untouched in each of these cases.
    if (!lock.owns_lock() || g_Service->location.ip.empty()) return false;
    location = g_Service->location;
    return true;
}

void CvLocationTime::Stop() {
    std::lock_guard<std::mutex> guard(g_ServiceLock);
    if (!g_Service) return;
    // Stop keeps holding g_ServiceLock while it polls running, so Start and ReadLocation block
    // until the worker has made its last touch.
    g_Service->stop = true;
    while (g_Service->running) platform::SleepMilliseconds(10);
    delete g_Service;
    g_Service = nullptr;
}

std::string CvLocationTime::Credential(const std::string& timeText) {
    return Utils::Md5Hex(std::string(kPath) + "&&" + kSecret + "&" + timeText);
}

bool CvLocationTime::ParseReply(const std::string& reply, CvLocation& location) {
    // A reply without the text "country" is rejected before any JSON parsing.
    if (reply.find("country") == std::string::npos) return false;
    Json::CharReaderBuilder builder;
    Json::Value root;
    std::string errors;
    std::istringstream stream(reply);
    try {
        if (!Json::parseFromStream(builder, stream, &root, &errors) || !root.isObject()) return false;
    } catch (const std::exception&) {
        // jsoncpp raises instead of failing for a reply nested too deeply;
        // on the worker thread that would end the program.
        return false;
    }
    const std::pair<const char*, std::string*> fields[] = {{"ip", &location.ip},
                                                           {"country", &location.country},
                                                           {"country_code", &location.countryCode},
                                                           {"province", &location.province},
                                                           {"city", &location.city}};
    // A field is overwritten only by a string member of that name, and other fields keep their old
    // values. True is returned even when no ip came, so Ask keeps asking.
    for (const auto& [name, field] : fields)
        if (root.isMember(name) && root[name].isString()) *field = root[name].asString();
    return true;
}

}  // namespace cv_analytics
