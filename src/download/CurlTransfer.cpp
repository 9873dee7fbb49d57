/*
 * Implements the helpers the libcurl downloaders share: narrowing an address by its scheme, probe
 * options built from Limits(), a body sink for probes, the retry cost of a failure, a seconds
 * clock and code descriptions.
 */
#include "download/CurlTransfer.h"

#include "download/TransferLimits.h"
#include "utils/Text.h"

#include <curl/curl.h>

#include <chrono>

namespace download {

namespace {
constexpr const wchar_t* kFileScheme = L"file:///";
}

std::string NarrowAddress(const std::wstring& url) {
    return url.rfind(kFileScheme, 0) == 0 ? Utils::WideToAnsi(url) : Utils::WideToUtf8(url);
}

http::SharedOptions ProbeOptions(http::Redirects redirects) {
    const TransferLimits& limits = Limits();
    http::SharedOptions options;
    options.connectTimeoutMs = limits.connectSeconds * 1000;
    options.silenceSeconds = limits.probeSilenceSeconds;
    options.redirects = redirects;
    options.schemes = kDownloadSchemes;
    return options;

}

size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

// For example, CURLE_PARTIAL_FILE costs 1 and CURLE_OPERATION_TIMEDOUT costs 2, so cut-off bodies
// use a budget up half as fast as other failures.
int RetryCost(int code) { return code == CURLE_PARTIAL_FILE ? 1 : 2; }

int64_t WallClockSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::wstring Describe(int code) { return Utils::AnsiToWide(curl_easy_strerror(static_cast<CURLcode>(code))); }

}  // namespace download
