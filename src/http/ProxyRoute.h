#pragma once
// How a transfer reaches its server: the rules that turn the system's proxy
// settings (platform/SystemProxy.h) into the route of one request, and the
// route the system gives now.
#include "platform/SystemProxy.h"

#include <functional>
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

    bool operator==(const ProxyRoute& other) const { return kind == other.kind && proxy == other.proxy; }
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

// The auto-proxy resolution a route may need (platform::ResolveAutoProxy).
using AutoProxyResolver = std::function<bool(const std::wstring& url, const platform::SystemProxySettings& settings,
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

// RouteFor with the settings the system holds now. The auto-proxy answers
// (slow: detection asks the network) are kept for the life of the process,
// per settings and server, a failure per settings; the settings themselves
// are read each time. Any thread.
ProxyRoute SystemRouteFor(const std::string& url);

// How many auto-proxy answers SystemRouteFor keeps at most; later ones are
// asked for again each time.
constexpr size_t kMaxKeptAutoProxyAnswers = 64;

}  // namespace http
