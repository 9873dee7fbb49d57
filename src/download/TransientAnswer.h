#pragma once
// What tells a server's passing trouble from its last word, for the retry
// loops of the downloaders: an answer whose header block was cut before its
// end, a busy or failing gateway's status, and the pause the server asked
// for before the next try.
#include <chrono>
#include <cstddef>

typedef void CURL;

namespace download {

// The longest pause a server's Retry-After obtains. A longer one (or a date
// far off) is cut to this: the answer comes from the network, and the retry
// budget, not the server, bounds how long a download waits.
constexpr std::chrono::seconds kMaxRetryAfter{5};

// 502, 503 and 504: a gateway or a busy server whose next answer may be
// the file. Every other status is the server's answer as it stands.
bool IsTransientStatus(long status);

// The pause before the next try after a transfer on handle: the server's
// Retry-After, at most kMaxRetryAfter, when it asked for longer than usual;
// otherwise usual.
std::chrono::milliseconds RetryPause(CURL* handle, std::chrono::milliseconds usual);

// Follows the header lines of a transfer's answers (each redirect's too) and
// tells whether the last answer's header block reached its end. libcurl
// takes a connection closed inside the headers for a whole answer: the
// status that arrived, without the headers that did not (the length among
// them), and no error.
class HeaderBlockWatch {
public:
    // Sets the header function on handle; the watch outlives the transfer.
    // Returns the OR of the option calls' codes.
    int Attach(CURL* handle);
    // True once the last answer's empty line, which ends its header block,
    // arrived.
    bool Ended() const { return m_Ended; }

private:
    static size_t OnHeader(char* data, size_t size, size_t count, void* watch);

    bool m_Ended = false;
};

}  // namespace download
