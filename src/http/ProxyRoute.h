#pragma once
// How a transfer reaches its server: the rules that turn the system's proxy
// settings (platform/SystemProxy.h) into the route of one request, and the
// route the system gives now.
#include "platform/SystemProxy.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace http {

struct ProxyRoute {
    enum class Kind {
        kLibraryDefault,  // libcurl decides: the environment variables
        kDirect,          // no proxy, whatever the environment says
        kProxy,           // through proxy
    };
    Kind kind = Kind::kLibraryDefault;
    std::string proxy;  // "scheme://host:port" (kProxy only)
};

// The parts of an address a route depends on, lower case; scheme empty when
// the address has none.
struct RequestTarget {
    std::string scheme;
    std::string host;  // an IPv6 address without its brackets
    int port = 0;      // the scheme's default when the address names none
};
RequestTarget ParseTarget(const std::string& url);

// The entry of a proxy list that serves scheme: "http=host:port" serves
// only http, a bare "host:port" every scheme, and a scheme's own entry
// goes before a bare one. Entries are separated by ';' or blanks. Empty
// when none serves scheme.
std::string ProxyForScheme(const std::string& list, const std::string& scheme);

// True when target matches an entry of a bypass list: "<local>" (a name
// without a dot), a host or "host:port", each with '*' standing for any
// run of characters, optionally led by "scheme://"; a leading '.' matches
// the domain's hosts. Case is ignored; entries are separated by ';', ',' or
// blanks.
bool Bypassed(const std::string& bypass, const RequestTarget& target);

// A request's address as a route needs it, read once: the parts the rules
// look at, and the address as the system's resolver takes it.
struct ProxyRequest {
    std::wstring url;
    RequestTarget target;
};
ProxyRequest MakeProxyRequest(const std::string& url);

// The auto-proxy resolution a route may need (platform::ResolveAutoProxy).
using AutoProxyResolver = std::function<bool(const ProxyRequest& request, const platform::SystemProxySettings& settings,
                                             std::wstring& proxy, std::wstring& bypass)>;

// The route of a request to url (UTF-8) under the system's settings:
// - no settings: kLibraryDefault;
// - auto-detection or an auto-config script: what resolve answers (a
//   direct connection when it names no proxy); when it fails, the fixed
//   proxy below, else a direct connection;
// - a fixed proxy: that proxy for the scheme, unless the bypass list names
//   the host; none for the scheme: direct.
// Addresses other than http and https take kLibraryDefault.
ProxyRoute RouteFor(const std::string& url, bool haveSettings, const platform::SystemProxySettings& settings,
                    const AutoProxyResolver& resolve);

// The auto-proxy answers of a process. Resolving can be slow (detection
// asks the network) and a transfer may run on the window's thread (an
// analytics upload), so each server's answer is asked for once, on a thread
// of its own, and a request waits for it at most `wait`: past that it goes
// without (the fixed settings, else direct) and a later request takes the
// answer. A failure is kept for the settings it came from, since detection
// fails alike for every server.
class AutoProxyAnswers {
public:
    // At most this many answers and failures are kept; past that the kept
    // ones are dropped and asked for again.
    static constexpr size_t kMaxKept = 64;

    AutoProxyAnswers(AutoProxyResolver resolve, std::chrono::milliseconds wait);
    AutoProxyAnswers(const AutoProxyAnswers&) = delete;
    AutoProxyAnswers& operator=(const AutoProxyAnswers&) = delete;

    // An AutoProxyResolver's answer from what is kept, asking for it first
    // when nobody has. Any thread.
    bool Lookup(const ProxyRequest& request, const platform::SystemProxySettings& settings, std::wstring& proxy,
                std::wstring& bypass);

private:
    struct State;
    std::shared_ptr<State> m_State;  // shared with the threads that resolve
    const std::chrono::milliseconds m_Wait;
};

// How long a request waits for its server's first auto-proxy answer.
constexpr std::chrono::milliseconds kAutoProxyWait{1500};

// RouteFor with the settings the system holds now, read for each request,
// and the process's AutoProxyAnswers. Any thread.
ProxyRoute SystemRouteFor(const std::string& url);

}  // namespace http
