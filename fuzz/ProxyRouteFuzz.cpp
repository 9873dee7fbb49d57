// Reads the input as a request and the proxy settings it meets: a flags
// byte (bit 0: settings exist, bit 1: auto-detection, bit 2: an auto-config
// script, bit 3: the auto-proxy answer succeeds), then the address, the
// fixed proxy list, the fixed bypass list and the answer's proxy list (each
// two length bytes and the text), and the answer's bypass list.
//
// Invariants:
// - the target: scheme and host in lower case, the scheme what stands
//   before "://", a host without '/', '?', '#' or '@', a port of at most
//   five digits; written back as an address it parses to itself;
// - a proxy chosen for a scheme is an entry of the list (whole, or after
//   "scheme=" for that very scheme), the first of those for the scheme, else
//   the first bare one; none when the list holds neither;
// - a bypass decision is the one the list's entries give when matched by an
//   independent wildcard matcher: a bypassed host matches a listed pattern
//   and a host that matches one is bypassed;
// - the route: libcurl's default without settings or for another scheme
//   than http and https; else through the proxy the list in force chooses
//   (the answer's when it succeeds, else the fixed one), with "http://"
//   before a proxy without a scheme, unless the host is bypassed: direct.
#include "FuzzCheck.h"
#include "InputReader.h"
#include "QuietLog.h"

#include "http/ProxyRoute.h"
#include "utils/Text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

bool HasUpper(const std::string& text) { return text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos; }

// The non-empty runs of list between separators and blanks.
std::vector<std::string> Runs(const std::string& list, const std::string& separators) {
    const std::string cut = separators + " \t\r\n";
    std::vector<std::string> runs;
    for (size_t start = list.find_first_not_of(cut); start != std::string::npos;) {
        const size_t end = list.find_first_of(cut, start);
        runs.push_back(list.substr(start, end == std::string::npos ? end : end - start));
        start = end == std::string::npos ? end : list.find_first_not_of(cut, end);
    }
    return runs;
}

// '*' matches any run, by the table of which prefixes of pattern match
// which prefixes of text.
bool WildcardMatch(const std::string& pattern, const std::string& text) {
    std::vector<char> row(text.size() + 1, 0), next(text.size() + 1, 0);
    row[0] = 1;
    for (const char p : pattern) {
        std::fill(next.begin(), next.end(), 0);
        if (p == '*') {
            char any = 0;
            for (size_t t = 0; t <= text.size(); ++t) {
                any = static_cast<char>(any | row[t]);
                next[t] = any;
            }
        } else {
            for (size_t t = 0; t < text.size(); ++t) next[t + 1] = static_cast<char>(row[t] && text[t] == p);
        }
        row.swap(next);
    }
    return row[text.size()] != 0;
}

std::string ExpectedProxy(const std::string& list, const std::string& scheme) {
    std::string bare;
    for (const std::string& entry : Runs(list, ";")) {
        const size_t equals = entry.find('=');
        if (equals == std::string::npos) {
            if (bare.empty()) bare = entry;
            continue;
        }
        const std::string value = entry.substr(equals + 1);
        if (!value.empty() && Lower(entry.substr(0, equals)) == scheme) return value;
    }
    return bare;
}

bool ExpectedBypass(const std::string& list, const http::RequestTarget& target) {
    const std::string port = std::to_string(target.port);
    for (std::string entry : Runs(Lower(list), ";,")) {
        if (entry == "<local>") {
            if (target.host.find('.') == std::string::npos && target.host.find(':') == std::string::npos) return true;
            continue;
        }
        const size_t schemeEnd = entry.find("://");
        if (schemeEnd != std::string::npos) {
            if (entry.substr(0, schemeEnd) != target.scheme) continue;
            entry = entry.substr(schemeEnd + 3);
        }
        if (entry.empty()) continue;
        if (entry[0] == '.') entry = "*" + entry;
        std::string host = entry, portPattern;
        if (entry[0] == '[') {
            const size_t close = entry.find(']');
            if (close == std::string::npos) continue;
            host = entry.substr(1, close - 1);
            if (entry.compare(close + 1, 1, ":") == 0) portPattern = entry.substr(close + 2);
        } else {
            const size_t colon = entry.find(':');
            if (colon != std::string::npos && entry.find(':', colon + 1) == std::string::npos) {
                host = entry.substr(0, colon);
                portPattern = entry.substr(colon + 1);
            }
        }
        if (WildcardMatch(host, target.host) && (portPattern.empty() || WildcardMatch(portPattern, port))) return true;
    }
    return false;
}

void CheckTarget(const std::string& url, const http::RequestTarget& target) {
    const size_t mark = url.find("://");
    if (mark == std::string::npos) {
        FUZZ_CHECK(target.scheme.empty() && target.host.empty() && target.port == 0, "no scheme, no target");
        return;
    }
    FUZZ_CHECK(target.scheme == Lower(url.substr(0, mark)), "the scheme is what stands before ://");
    FUZZ_CHECK(!HasUpper(target.host), "the host in lower case");
    FUZZ_CHECK(target.host.find_first_of("/?#@") == std::string::npos, "the host is within the authority");
    FUZZ_CHECK(target.port >= 0 && target.port <= 99999, "a port of at most five digits");
    if (target.host.find_first_of("[]") != std::string::npos) return;
    const bool bracketed = target.host.find(':') != std::string::npos;
    const std::string again = target.scheme + "://" + (bracketed ? "[" + target.host + "]" : target.host) + ":" +
                              std::to_string(target.port) + "/";
    const http::RequestTarget parsed = http::ParseTarget(again);
    FUZZ_CHECK(parsed.scheme == target.scheme && parsed.host == target.host && parsed.port == target.port,
               "a target written as an address parses to itself");
}

void CheckProxyChoice(const std::string& list, const std::string& scheme) {
    const std::string proxy = http::ProxyForScheme(list, scheme);
    FUZZ_CHECK(proxy == ExpectedProxy(list, scheme), "the scheme's first entry, else the first bare one");
    if (!proxy.empty()) FUZZ_CHECK(list.find(proxy) != std::string::npos, "a proxy chosen stands in the list");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLibraryLog();
    fuzz::InputReader input(data, size);
    const uint8_t flags = input.Byte();
    const std::string url = input.SizedBytes(2);
    const std::string fixedProxy = input.SizedBytes(2);
    const std::string fixedBypass = input.SizedBytes(2);
    const std::string answerProxy = input.SizedBytes(2);
    const std::string answerBypass = input.Bytes(size);

    const http::RequestTarget target = http::ParseTarget(url);
    CheckTarget(url, target);
    for (const std::string& list : {fixedProxy, answerProxy}) {
        CheckProxyChoice(list, target.scheme);
        CheckProxyChoice(list, "http");
        CheckProxyChoice(list, "https");
    }
    for (const std::string& list : {fixedBypass, answerBypass, fixedProxy})
        FUZZ_CHECK(http::Bypassed(list, target) == ExpectedBypass(list, target),
                   "bypassed exactly when an entry's pattern matches");

    const bool haveSettings = (flags & 1) != 0;
    platform::SystemProxySettings settings;
    settings.autoDetect = (flags & 2) != 0;
    if (flags & 4) settings.autoConfigUrl = L"http://127.0.0.1/proxy.pac";
    settings.proxy = Utils::Utf8ToWide(fixedProxy);
    settings.bypass = Utils::Utf8ToWide(fixedBypass);
    const bool answers = (flags & 8) != 0;
    int asked = 0;
    const http::AutoProxyResolver resolve = [&](const http::ProxyRequest& asking, const platform::SystemProxySettings&,
                                                std::wstring& proxy, std::wstring& bypass) {
        ++asked;
        FUZZ_CHECK(asking.url == Utils::Utf8ToWide(url), "the resolver is asked for the address");
        FUZZ_CHECK(asking.target.host == target.host && asking.target.port == target.port &&
                       asking.target.scheme == target.scheme,
                   "the resolver is given the address as the route read it");
        if (!answers) return false;
        proxy = Utils::Utf8ToWide(answerProxy);
        bypass = Utils::Utf8ToWide(answerBypass);
        return true;
    };
    const http::ProxyRoute route = http::RouteFor(url, haveSettings, settings, resolve);

    const bool routed = haveSettings && (target.scheme == "http" || target.scheme == "https");
    if (!routed) {
        FUZZ_CHECK(route.kind == http::ProxyRoute::Kind::kLibraryDefault && route.proxy.empty(),
                   "libcurl's default without settings or for another scheme");
        return 0;
    }
    const bool automatic = settings.autoDetect || !settings.autoConfigUrl.empty();
    FUZZ_CHECK(asked == (automatic ? 1 : 0), "the resolver is asked once, and only for automatic settings");
    const bool useAnswer = automatic && answers;
    const std::string list = Utils::WideToUtf8(useAnswer ? Utils::Utf8ToWide(answerProxy) : settings.proxy);
    const std::string bypass = Utils::WideToUtf8(useAnswer ? Utils::Utf8ToWide(answerBypass) : settings.bypass);
    const std::string chosen = ExpectedProxy(list, target.scheme);
    if (chosen.empty() || ExpectedBypass(bypass, target)) {
        FUZZ_CHECK(route.kind == http::ProxyRoute::Kind::kDirect && route.proxy.empty(),
                   "direct without a proxy for the scheme or for a bypassed host");
        return 0;
    }
    FUZZ_CHECK(route.kind == http::ProxyRoute::Kind::kProxy, "through the proxy");
    const std::string expected = chosen.find("://") == std::string::npos ? "http://" + chosen : chosen;
    FUZZ_CHECK(route.proxy == expected, "the chosen proxy, with http:// when it names no scheme");
    return 0;
}
