/*
 * Sets the options every transfer shares on an easy handle: no signals, the schemes allowed for
 * the request and for redirects, connect and silence limits, redirect following, and the peer
 * check with an optional test authority file. It also applies the system's proxy route and the
 * receive buffer. Most option codes are ORed together, so a nonzero result says only that some
 * option failed, not which.
 */
#include "http/SharedOptions.h"

#include "http/ProxyRoute.h"

#include <curl/curl.h>

#include <mutex>

namespace http {

namespace {

std::mutex g_TestAuthorityLock;
std::string& TestAuthorityFile() {
    static auto* file = new std::string();  // outlives every transfer
    return *file;
}

std::string TestAuthority() {
    std::lock_guard<std::mutex> lock(g_TestAuthorityLock);
    // Returned by value, so the caller's copy stays valid after the lock is released.
    return TestAuthorityFile();
}

}  // namespace

void TrustAuthorityForTests(const std::string& pemFile) {
    std::lock_guard<std::mutex> lock(g_TestAuthorityLock);
    TestAuthorityFile() = pemFile;
}

int ApplySharedOptions(CURL* handle, const std::string& url, const SharedOptions& options) {
    int code = curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    code |= curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR,
                             options.schemes == Schemes::kWebAndFiles ? "http,https,file" : "http,https");
    // Redirects stay on http and https even when file is allowed for the first request.
    code |= curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");

    if (options.connectTimeoutMs > 0) code |= curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    if (options.silenceSeconds > 0) {
        code |= curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // At a limit of 1 byte per second, a transfer that receives nothing for silenceSeconds
        // fails; with 8 a silent probe ends after 8 seconds.
        code |= curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, options.silenceSeconds);
    }
    if (options.redirects == Redirects::kFollowed) {
        code |= curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        code |= curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    }
    if (options.peerCheck == PeerCheck::kSkipped) {
        code |= curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 0L);
        code |= curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
    } else {
        // Schannel fails a transfer whose revocation status it cannot learn
        // (offline, a certificate without a revocation list); a revoked one
        // still fails. Other TLS libraries ignore the option.
        curl_easy_setopt(handle, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT));
        const std::string authority = TestAuthority();
        // Only when a test named a file. libcurl copies string options, so the local string may go
        // out of scope.
        if (!authority.empty()) code |= curl_easy_setopt(handle, CURLOPT_CAINFO, authority.c_str());
    }
    // Looked up for each handle, which may block for up to kAutoProxyWait while a server's first
    // auto-proxy answer is awaited.
    const ProxyRoute route = SystemRouteFor(url);
    if (route.kind == ProxyRoute::Kind::kDirect) {
        // An empty proxy turns every proxy off, the environment's too.
        code |= curl_easy_setopt(handle, CURLOPT_PROXY, "");
    } else if (route.kind == ProxyRoute::Kind::kProxy) {
        code |= curl_easy_setopt(handle, CURLOPT_PROXY, route.proxy.c_str());
    }
    if (options.receiveBufferBytes > 0) curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, options.receiveBufferBytes);
    return code;
}

}  // namespace http
