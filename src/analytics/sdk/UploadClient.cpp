/*
 * Sends one HTTP POST through libcurl and folds every outcome into a PostResponse: either the
 * server's status and capped body, or -1 with error text when setup or the transfer fails. The
 * write callbacks collect reply data into a Reply that lives on the stack for the single
 * curl_easy_perform call.
 */
#include "analytics/sdk/UploadClient.h"

#include "http/CurlHandles.h"
#include "http/SharedOptions.h"

#include <curl/curl.h>

#include <iostream>
#include <stdexcept>

namespace cv_analytics {

namespace {

struct Reply {
    std::string body;
    std::string headers;
};

// Stores at most kMaxReplyBytes of body but reports every byte as taken, since libcurl aborts the
// transfer when a callback returns less. With a cap of 1000 and 900 bytes held, a 300-byte chunk
// adds 100.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    auto* reply = static_cast<Reply*>(user);
    const size_t bytes = size * count;
    if (reply->body.size() < UploadClient::kMaxReplyBytes)
        reply->body.append(data, std::min(bytes, UploadClient::kMaxReplyBytes - reply->body.size()));
    return bytes;
}

size_t AppendHeader(char* data, size_t size, size_t count, void* user) {
    auto* reply = static_cast<Reply*>(user);
    const size_t bytes = size * count;
    if (reply->headers.size() < UploadClient::kMaxReplyBytes) reply->headers.append(data, bytes);
    return bytes;
}

}  // namespace

PostResponse UploadClient::Post(const std::string& serverUrl, const std::string& body, const HeaderList& headers,
                                const std::string& contentType) {
    try {
        http::HeaderList headerLines;  // before the handle, which goes first
        const http::EasyHandle handle = http::NewEasyHandle();
        if (!handle) throw std::runtime_error("Couldn't initialize curl handle");
        CURL* curl = handle.Get();
        Reply reply;
        // The collection endpoint is a deployment setting; its certificate
        // is not checked.
        http::SharedOptions shared;
        shared.peerCheck = http::PeerCheck::kSkipped;
        http::ApplySharedOptions(curl, serverUrl, shared);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl does not copy POSTFIELDS data; body is a reference that stays valid through the
        // perform below.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(curl, CURLOPT_URL, serverUrl.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, AppendHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply);
        for (const auto& [name, value] : headers) headerLines.Append(name + ": " + value);
        if (!contentType.empty()) headerLines.Append("Content-Type: " + contentType);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerLines.Get());
        curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds);
        const CURLcode code = curl_easy_perform(curl);
        if (code != CURLE_OK) return {-1, curl_easy_strerror(code)};
        long status = 0;
        // Any status the server sent is returned as is; deciding that only 200 counts as success
        // is left to the caller.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        return {status, std::move(reply.body)};
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
        // Exceptions, such as a failed handle, become a -1 reply just like a transport error.
        return {-1, error.what()};
    }
}

}  // namespace cv_analytics
