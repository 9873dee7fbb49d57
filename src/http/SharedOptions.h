#pragma once
// The options every libcurl transfer of the program shares, applied in one
// place: signals, the connection and silence limits, redirects, the
// certificate checks, the system's proxy and the receive buffer. Each
// transfer sets its own options (address, body, callbacks) on top.
#include <string>

typedef void CURL;

namespace http {

// A redirect loop ends instead of spinning (libcurl's own later default).
constexpr long kMaxRedirects = 30;

enum class Redirects { kNotFollowed, kFollowed };
enum class PeerCheck {
    kLibraryDefault,  // the peer's certificate and name are checked
    kSkipped,         // neither is checked
};

struct SharedOptions {
    long connectTimeoutMs = 0;  // a connection attempt that takes longer fails; 0: libcurl's limit
    // A transfer that receives less than a byte per second for this long
    // fails (a server that accepted and went silent); 0: no such limit.
    long silenceSeconds = 0;
    Redirects redirects = Redirects::kNotFollowed;  // followed: at most kMaxRedirects
    PeerCheck peerCheck = PeerCheck::kLibraryDefault;
    long receiveBufferBytes = 0;  // libcurl's receive buffer; 0: its default (16 KiB)
};

// Sets the shared options on handle for a request to url (UTF-8, the
// address the transfer asks for first), the proxy being the one the system
// gives for url (http/ProxyRoute.h). Every transfer runs on a thread of its
// own, so none raises signals. Returns the OR of the option calls' codes;
// the receive buffer's is left out: a library that refuses the size keeps
// its own, which only costs speed.
int ApplySharedOptions(CURL* handle, const std::string& url, const SharedOptions& options);

}  // namespace http
