#pragma once
// The options every libcurl transfer of the program shares, applied in one
// place: the schemes, signals, the connection and silence limits, redirects, the

// certificate checks, the system's proxy and the receive buffer. Each
// transfer sets its own options (address, body, callbacks) on top.
#include <string>

typedef void CURL;

namespace http {

// A redirect loop ends instead of spinning (libcurl's own later default).
constexpr long kMaxRedirects = 30;

enum class Redirects { kNotFollowed, kFollowed };
// The schemes a transfer may use. A redirect only ever goes to http or
// https, whatever the transfer's own: a server cannot send a transfer to a
// local file or another protocol.
enum class Schemes {
    kWeb,          // http, https
    kWebAndFiles,  // also file:/// (the downloads, whose address may name a local package)
};
enum class PeerCheck {
    // The peer's certificate (against the system's trusted authorities)
    // and its name are checked; a revocation status that cannot be had
    // (offline, no revocation list) does not fail the transfer, a revoked
    // certificate does.
    kChecked,
    kSkipped,  // neither is checked (the analytics transfers)
};

struct SharedOptions {
    long connectTimeoutMs = 0;  // a connection attempt that takes longer fails; 0: libcurl's limit
    // A transfer that receives less than a byte per second for this long
    // fails (a server that accepted and went silent); 0: no such limit.
    long silenceSeconds = 0;
    Redirects redirects = Redirects::kNotFollowed;  // followed: at most kMaxRedirects
    Schemes schemes = Schemes::kWeb;

    PeerCheck peerCheck = PeerCheck::kChecked;
    long receiveBufferBytes = 0;  // libcurl's receive buffer; 0: its default (16 KiB)
};

// Sets the shared options on handle for a request to url (UTF-8, the
// address the transfer asks for first), the proxy being the one the system
// gives for url (http/ProxyRoute.h). Every transfer runs on a thread of its
// own, so none raises signals. Returns the OR of the option calls' codes;
// the receive buffer's is left out: a library that refuses the size keeps
// its own, which only costs speed.
int ApplySharedOptions(CURL* handle, const std::string& url, const SharedOptions& options);

// Tests only: an authority (a PEM file) that checked transfers trust in
// place of the system's (CURLOPT_CAINFO), where the tests cannot add one to
// the system's store (POSIX); empty puts the system's back. Any thread.
void TrustAuthorityForTests(const std::string& pemFile);

}  // namespace http
