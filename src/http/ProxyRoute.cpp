/*
 * Turns a URL and the system's proxy settings into a route. ParseTarget extracts the scheme, host
 * and port. An auto-proxy answer, or else the fixed settings, supplies a proxy list and a bypass
 * list. ThroughList takes the scheme's entry unless the bypass list matches the target.
 * AutoProxyAnswers shares its state with detached resolver threads under one mutex: at most one
 * resolution runs per server at a time, answers are kept per server, and failures per settings. A
 * condition variable wakes the requests that wait.
 */
#include "http/ProxyRoute.h"

#include "utils/Text.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

namespace http {
namespace {

// Lowers ASCII letters only; every other byte, UTF-8 included, passes unchanged.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The entries of a list separated by any of separators, blanks trimmed,
// empty ones dropped.
std::vector<std::string> Entries(const std::string& list, const char* separators) {
    std::vector<std::string> entries;
    std::string current;
    const auto flush = [&] {
        if (!current.empty()) entries.push_back(current);
        current.clear();
    };
    for (const char c : list) {
        // Blanks separate whatever separators says: "a; b" with ";" gives "a" and "b", with no
        // empty entry between them.
        if (std::string(separators).find(c) != std::string::npos || c == ' ' || c == '\t' || c == '\r' || c == '\n')
            flush();
        else
            current += c;
    }
    flush();
    return entries;
}

// '*' matches any run of characters, itself included none.
bool GlobMatch(const std::string& pattern, const std::string& text) {
    // star remembers the last '*' and resume the text position it has swallowed up to. On a
    // mismatch the star takes one more character and matching restarts after it. "*.b" against
    // "a.b": the star first takes nothing and 'a' fails against '.'; then it takes "a" and ".b"
    // matches.
    size_t p = 0, t = 0, star = std::string::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Trailing stars match the empty rest, so "a*" matches "a".
    return p == pattern.size();
}

int DefaultPort(const std::string& scheme) {
    if (scheme == "http") return 80;
    if (scheme == "https") return 443;
    // Other schemes get 0, but RouteFor gives them kLibraryDefault before the port matters.
    return 0;
}

// "host:port" for libcurl, which takes a bare host as http://.
std::string ProxyAddress(const std::string& entry) {
    return entry.find("://") == std::string::npos ? "http://" + entry : entry;
}

ProxyRoute Direct() { return {ProxyRoute::Kind::kDirect, {}}; }

ProxyRoute ThroughList(const std::string& list, const std::string& bypass, const RequestTarget& target) {
    const std::string proxy = ProxyForScheme(list, target.scheme);
    // Both no entry for the scheme and a bypass match give kDirect, not the library default, so
    // proxies from the environment are turned off too.
    if (proxy.empty() || Bypassed(bypass, target)) return Direct();
    return {ProxyRoute::Kind::kProxy, ProxyAddress(proxy)};
}

}  // namespace

RequestTarget ParseTarget(const std::string& url) {
    RequestTarget target;
    size_t at = url.find("://");
    // Without "://" every field stays empty and port is 0, which RouteFor treats as a scheme it
    // does not route.
    if (at == std::string::npos) return target;
    target.scheme = Lower(url.substr(0, at));
    at += 3;
    // The authority ends at the first path, query or fragment character, or else at the end of the
    // URL.
    size_t end = url.find_first_of("/?#", at);
    std::string authority = url.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const size_t userEnd = authority.rfind('@');
    // rfind, so that an '@' inside the user part leaves none of it behind: "u@x@h:1" keeps "h:1".
    if (userEnd != std::string::npos) authority.erase(0, userEnd + 1);
    std::string port;
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        // An unclosed bracket takes the rest as the host. "[::1]:8080" gives host "::1" and port
        // "8080".
        target.host = authority.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        if (close != std::string::npos && close + 1 < authority.size() && authority[close + 1] == ':')
            port = authority.substr(close + 2);
    } else {
        const size_t colon = authority.find(':');
        target.host = authority.substr(0, colon);
        // "Host:81" gives host "host", after the lowering below, and port "81".
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    target.host = Lower(target.host);
    target.port = DefaultPort(target.scheme);
    // Five digits at most, so stoi neither throws nor overflows int. A port such as "8x" or an
    // empty one keeps the scheme's default.
    if (!port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos)
        target.port = std::stoi(port);
    return target;
}

std::string ProxyForScheme(const std::string& list, const std::string& scheme) {
    std::string bare;
    // A scheme's entry returns at once, so it beats a bare one in any order. Among bare entries
    // the first wins. "p:1;http=q:2" gives "q:2" for http and "p:1" for https. An entry with
    // nothing after '=' is passed over.
    for (const std::string& entry : Entries(list, ";")) {
        const size_t equals = entry.find('=');
        if (equals == std::string::npos) {
            if (bare.empty()) bare = entry;
        } else if (Lower(entry.substr(0, equals)) == scheme && equals + 1 < entry.size()) {
            return entry.substr(equals + 1);
        }
    }
    return bare;
}

bool Bypassed(const std::string& bypass, const RequestTarget& target) {
    // The list is lowered once so that it compares with the target, whose scheme and host
    // ParseTarget already lowered.
    for (std::string entry : Entries(Lower(bypass), ";,")) {
        if (entry == "<local>") {
            // Only a host with neither a dot nor a colon counts as local, so dotted addresses and
            // IPv6 literals never do.
            if (target.host.find_first_of(".:") == std::string::npos) return true;
            continue;
        }
        const size_t schemeEnd = entry.find("://");
        if (schemeEnd != std::string::npos) {
            // An entry for another scheme is skipped; a matching prefix is stripped before the
            // host test.
            if (entry.compare(0, schemeEnd, target.scheme) != 0) continue;
            entry.erase(0, schemeEnd + 3);
        }
        if (entry.empty()) continue;
        // ".example.com" becomes "*.example.com", which matches "a.example.com" but not
        // "example.com" itself.
        if (entry.front() == '.') entry.insert(0, "*");
        // An IPv6 address stands in brackets, with its port after them.
        std::string host = entry;
        std::string port;
        if (entry.front() == '[') {
            const size_t close = entry.find(']');
            if (close == std::string::npos) continue;
            host = entry.substr(1, close - 1);
            if (close + 1 < entry.size() && entry[close + 1] == ':') port = entry.substr(close + 2);
        } else if (entry.find(':') != std::string::npos && entry.find(':') == entry.rfind(':')) {
            host = entry.substr(0, entry.find(':'));
            port = entry.substr(entry.find(':') + 1);
        }
        // An entry with a port matches that port only.
        if (GlobMatch(host, target.host) && (port.empty() || GlobMatch(port, std::to_string(target.port))))
            return true;
    }
    return false;
}

ProxyRequest MakeProxyRequest(const std::string& url) { return ProxyRequest{Utils::Utf8ToWide(url), ParseTarget(url)}; }

ProxyRoute RouteFor(const std::string& url, bool haveSettings, const platform::SystemProxySettings& settings,
                    const AutoProxyResolver& resolve) {
    const ProxyRequest request = MakeProxyRequest(url);
    const RequestTarget& target = request.target;
    // An empty route is kLibraryDefault: no readable settings, or a scheme other than http and
    // https.
    if (!haveSettings || (target.scheme != "http" && target.scheme != "https")) return {};
    if (settings.autoDetect || !settings.autoConfigUrl.empty()) {
        std::wstring proxy;
        std::wstring bypass;
        // When there is no resolver or it fails, control falls through to the fixed settings
        // below.
        if (resolve && resolve(request, settings, proxy, bypass))
            return ThroughList(Utils::WideToUtf8(proxy), Utils::WideToUtf8(bypass), target);
    }
    return ThroughList(Utils::WideToUtf8(settings.proxy), Utils::WideToUtf8(settings.bypass), target);
}

struct AutoProxyAnswers::State {
    struct Answer {
        std::wstring proxy;
        std::wstring bypass;
    };
    explicit State(AutoProxyResolver function) : resolve(std::move(function)) {}

    // Const and set only at construction, so the detached threads call it without holding the
    // lock.
    const AutoProxyResolver resolve;
    std::mutex lock;
    std::condition_variable answered;
    std::map<std::wstring, Answer> answers;  // per settings and server
    std::set<std::wstring> failures;         // per settings
    std::set<std::wstring> asking;           // servers being resolved
};

AutoProxyAnswers::AutoProxyAnswers(AutoProxyResolver resolve, std::chrono::milliseconds wait)
    : m_State(std::make_shared<State>(std::move(resolve))), m_Wait(wait) {}

bool AutoProxyAnswers::Lookup(const ProxyRequest& request, const platform::SystemProxySettings& settings,
                              std::wstring& proxy, std::wstring& bypass) {
    const RequestTarget& target = request.target;
    const std::wstring settingsKey = std::wstring(settings.autoDetect ? L"1" : L"0") + L"|" + settings.autoConfigUrl;
    const std::wstring serverKey =
        settingsKey + L"|" + Utils::Utf8ToWide(target.scheme + "://" + target.host + ":" + std::to_string(target.port));
    State& state = *m_State;
    std::unique_lock<std::mutex> guard(state.lock);
    // Known once either this server's answer or a failure for these settings is stored. A single
    // failure thus answers every server under the same settings.
    const auto known = [&] { return state.failures.count(settingsKey) > 0 || state.answers.count(serverKey) > 0; };
    // insert().second lets only the first request for a server start a thread; later ones for the
    // same server just wait.
    if (!known() && state.asking.insert(serverKey).second) {
        try {
            // The thread holds copies of the shared pointer and of its inputs, so it may outlive
            // both this object and the caller's request.
            std::thread([shared = m_State, request, settings, settingsKey, serverKey] {
                std::wstring chosen;
                std::wstring skipped;
                const bool resolved = shared->resolve(request, settings, chosen, skipped);
                std::lock_guard<std::mutex> done(shared->lock);
                if (resolved) {
                    // Past kMaxKept the whole map is dropped, not one entry, and later requests
                    // ask again.
                    if (shared->answers.size() >= kMaxKept) shared->answers.clear();
                    shared->answers[serverKey] = {chosen, skipped};
                } else {
                    if (shared->failures.size() >= kMaxKept) shared->failures.clear();
                    shared->failures.insert(settingsKey);
                }
                // Erased and notified under the lock, so a waiter that rechecks known() already
                // sees the stored result.
                shared->asking.erase(serverKey);
                shared->answered.notify_all();
            }).detach();
        } catch (const std::system_error&) {  // no thread: this request goes without
            // Dropping the claim lets a later request try to start the thread again.
            state.asking.erase(serverKey);
            return false;
        }
    }
    // wait_for returns false on timeout when nothing is known yet. A failure stored for these
    // settings also gives false.
    if (!state.answered.wait_for(guard, m_Wait, known) || state.failures.count(settingsKey)) return false;
    // known() held under this same lock, so operator[] finds the stored entry and never inserts an
    // empty one.
    const State::Answer& answer = state.answers[serverKey];
    proxy = answer.proxy;
    bypass = answer.bypass;
    return true;
}

ProxyRoute SystemRouteFor(const std::string& url) {
    // Never destroyed: a detached upload may still ask while the process ends.
    static AutoProxyAnswers* const answers = new AutoProxyAnswers(
        [](const ProxyRequest& request, const platform::SystemProxySettings& settings, std::wstring& proxy,
           std::wstring& bypass) { return platform::ResolveAutoProxy(request.url, settings, proxy, bypass); },
        kAutoProxyWait);
    platform::SystemProxySettings settings;
    // Read anew on each call, so a change of settings applies to the next request; the keys keep
    // answers from older settings apart.
    const bool haveSettings = platform::ReadSystemProxySettings(settings);
    return RouteFor(url, haveSettings, settings,
                    [](const ProxyRequest& request, const platform::SystemProxySettings& asked, std::wstring& proxy,
                       std::wstring& bypass) { return answers->Lookup(request, asked, proxy, bypass); });
}

}  // namespace http
