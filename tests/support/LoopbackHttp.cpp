/*
 * Sends single HTTP requests to loopback servers, each with a fresh libcurl easy handle, and
 * collects the reply into a size-capped buffer. OpenLoopbackSession builds on LoopbackRequest,
 * Succeeded and Describe. It posts options one per line and turns a reply of "<id> <port>" into a
 * session URL and port. Every failure is reported through gtest, and an empty session is returned.
 */
#include "support/LoopbackHttp.h"

#include "utils/CommandLineSplit.h"
#include "utils/Text.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string_view>
#include <vector>

namespace testsupport {

namespace {

// The answer to a session request is one short line.
constexpr size_t kMaxSessionReplyBytes = 4096;

// Write-callback state: the string the reply goes into and its byte cap.
struct ReplySink {
    std::string* body;
    size_t limit;
};

size_t AppendReply(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<ReplySink*>(user);
    const size_t bytes = size * count;
    // Returning fewer bytes than were delivered makes libcurl stop with a write error, so the
    // caller sees reply.error set. For example, with a limit of 4096, 4000 bytes held and 200
    // arriving: 4200 exceeds 4096, so the transfer is aborted.
    if (sink->body->size() + bytes > sink->limit) return 0;  // aborts the transfer
    sink->body->append(data, bytes);
    return bytes;
}

}  // namespace

HttpReply LoopbackRequest(const char* method, const std::string& url, const std::string& body, long timeoutSeconds,
                          size_t maxReplyBytes) {
    HttpReply reply;
    CURL* curl = curl_easy_init();
    if (!curl) {
        reply.error = "curl_easy_init failed";
        return reply;
    }
    curl_slist* headers = nullptr;
    ReplySink sink{&reply.body, maxReplyBytes};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
    const std::string_view verb(method);
    if (verb == "POST" || verb == "PUT") {
        // libcurl keeps this pointer without copying the body, which is valid because body
        // outlives curl_easy_perform.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        // No "Expect: 100-continue" round trip before a large upload.
        headers = curl_slist_append(headers, "Expect:");
        headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    }
    // "*" exempts every host from proxying, so proxy variables set by SystemProxySetting never
    // route these requests.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode code = curl_easy_perform(curl);
    // The status is read only for a completed transfer; otherwise it stays 0 and error holds
    // libcurl's text.
    if (code == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    else reply.error = curl_easy_strerror(code);
    curl_easy_cleanup(curl);
    // Runs after the handle is cleaned up because the handle refers to the list; the list is null
    // when nothing was sent.
    curl_slist_free_all(headers);
    return reply;
}

bool Succeeded(const HttpReply& reply) { return reply.error.empty() && reply.status == 200; }

std::string Describe(const HttpReply& reply) {
    return reply.error.empty() ? "HTTP " + std::to_string(reply.status) + ": " + reply.body : reply.error;
}

LoopbackSession OpenLoopbackSession(const std::string& controlUrl, const std::wstring& options, const char* what,
                                    long timeoutSeconds) {
    // The first piece of a command line follows other rules.
    std::vector<std::wstring> arguments = Utils::SplitCommandLine(L"server " + options);
    arguments.erase(arguments.begin());
    std::string body;
    for (const std::wstring& argument : arguments) {
        // A line break would turn one argument into two on the server, which reads one per line.
        if (argument.find(L'\n') != std::wstring::npos) {
            ADD_FAILURE() << "a " << what << " option holds a line break: " << Utils::WideToUtf8(argument);
            return {};
        }
        body += Utils::WideToUtf8(argument) + "\n";
    }
    const HttpReply reply = LoopbackRequest("POST", controlUrl + "/session", body, timeoutSeconds, kMaxSessionReplyBytes);
    std::istringstream fields(reply.body);
    long id = 0;
    int port = 0;
    if (!Succeeded(reply) || !(fields >> id >> port) || port <= 0) {
        ADD_FAILURE() << "the " << what << " " << controlUrl << " gave no session: " << Describe(reply);
        return {};
    }
    // For a reply of "7 41235", this gives controlUrl + "/s/7" and port 41235.
    return {controlUrl + "/s/" + std::to_string(id), port};
}

}  // namespace testsupport
