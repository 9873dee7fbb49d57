#pragma once
// Plain HTTP requests from test support to the stand-in servers that run on
// the loopback (their session and log endpoints), through libcurl.
#include <cstddef>
#include <string>

namespace testsupport {

struct HttpReply {
    long status = 0;
    std::string body;
    std::string error;  // empty when an answer came
};

// method: "POST" or "PUT" (sending body), "GET" or "DELETE". A reply longer
// than maxReplyBytes aborts the request (a runaway server); timeoutSeconds
// bounds a hung one. No proxy from the environment is used.
HttpReply LoopbackRequest(const char* method, const std::string& url, const std::string& body, long timeoutSeconds,
                          size_t maxReplyBytes);

// True for an answer with status 200.
bool Succeeded(const HttpReply& reply);
// "HTTP <status>: <body>", or the transfer's error text.
std::string Describe(const HttpReply& reply);

// A session on one of the shared stand-in servers (the package server, the
// collector, the forward proxy), which open one per test on their control
// port: POST <control>/session answers "<id> <port>".
struct LoopbackSession {
    std::string url;  // <control>/s/<id>; empty when none was opened
    int port = 0;
};

// Opens a session with options, split as a command line is and sent one
// argument a line, so that both ways give the server the same arguments.
// A failure is a test failure that names the server (what).
LoopbackSession OpenLoopbackSession(const std::string& controlUrl, const std::wstring& options, const char* what,
                                    long timeoutSeconds);

}  // namespace testsupport
