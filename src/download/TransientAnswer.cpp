#include "download/TransientAnswer.h"

#include <curl/curl.h>

namespace download {

bool IsTransientStatus(long status) { return status == 502 || status == 503 || status == 504; }

std::chrono::milliseconds RetryPause(CURL* handle, std::chrono::milliseconds usual) {
    curl_off_t seconds = 0;
    if (!handle || curl_easy_getinfo(handle, CURLINFO_RETRY_AFTER, &seconds) != CURLE_OK || seconds <= 0)
        return usual;
    // Compared in seconds before any product, so that no value overflows.
    const std::chrono::milliseconds asked =
        seconds >= kMaxRetryAfter.count() ? std::chrono::milliseconds(kMaxRetryAfter)
                                          : std::chrono::milliseconds(std::chrono::seconds(seconds));
    return asked > usual ? asked : usual;
}

int HeaderBlockWatch::Attach(CURL* handle) {
    m_Ended = false;
    int code = curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
    code |= curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    return code;
}

size_t HeaderBlockWatch::OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* watch = static_cast<HeaderBlockWatch*>(user);
    const size_t bytes = size * count;
    // A status line or a header opens (or continues) a block; only the
    // empty line closes it. The next answer of a redirect opens another.
    watch->m_Ended = (bytes == 2 && data[0] == '\r' && data[1] == '\n') || (bytes == 1 && data[0] == '\n');
    return bytes;
}

}  // namespace download
