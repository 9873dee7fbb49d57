#pragma once
// What the two libcurl downloaders (CurlClient under CCurlDownloader, and
// CMTCurlDownloader) share besides the HTTP layer: the address as libcurl
// takes it, the header probes' options, the body sink of a probe, the cost
// of a failure to the retry budgets, the clock of the progress reports, and
// the trace text of a code.
#include "http/SharedOptions.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace download {

// The address as libcurl takes it: UTF-8, but a local file address
// ("file:///...") in the ANSI code page, as the file functions beneath
// libcurl expect it there.
std::string NarrowAddress(const std::wstring& url);

// A download's address may name a local package ("file:///..."); its
// redirects stay on http and https (http/SharedOptions.h).
constexpr http::Schemes kDownloadSchemes = http::Schemes::kWebAndFiles;

// The shared options of a header probe: the connection limit and the
// probe's silence limit of Limits(), redirects as asked, the download's
// schemes.
http::SharedOptions ProbeOptions(http::Redirects redirects);


// The write function of every header-only request: takes each chunk and
// keeps nothing.
size_t DiscardBody(char* data, size_t size, size_t count, void* user);

// What a failed transfer costs of a retry budget: 1 for a body cut off
// before its announced end (CURLE_PARTIAL_FILE: the next try resumes it),
// 2 for any other failure.
int RetryCost(int code);

// The wall clock in whole seconds: progress is reported at most once a
// clock second.
int64_t WallClockSeconds();

// libcurl's description of a code (curl_easy_strerror), as wide text.
std::wstring Describe(int code);

}  // namespace download
