#pragma once
// The proxy settings of the user's system, for the HTTP layer to route its
// transfers by (http/ProxyRoute.h holds the rules that read them).
//
// Windows: the current user's settings, the ones Internet Options and the
// system's proxy page edit (WinHttpGetIEProxyConfigForCurrentUser), and
// WinHTTP's own auto-proxy resolution (WinHttpGetProxyForUrl) for an
// auto-config script or auto-detection. POSIX has no such settings: the
// usual environment variables (http_proxy, https_proxy, all_proxy,
// no_proxy), which libcurl reads by itself, stand for them.
#include <string>

namespace platform {

// What the user's settings say; every text as the system stores it.
struct SystemProxySettings {
    bool autoDetect = false;     // "Automatically detect settings" (WPAD)
    std::wstring autoConfigUrl;  // the auto-config script's address, empty when none
    std::wstring proxy;          // "host:port" or "http=host:port;https=host:port", empty when none
    std::wstring bypass;         // "host;*.domain;<local>", empty when none
};

// Reads the current user's settings. False where the system keeps none for
// the HTTP layer to apply (POSIX: libcurl reads the environment) or they
// cannot be read; settings are then left empty. Any thread.
bool ReadSystemProxySettings(SystemProxySettings& settings);

// Runs the auto-proxy resolution for url (wide, as typed): auto-detection
// when autoDetect is set, else the script at autoConfigUrl. True with the
// proxy list the script chose ("host:port", or several separated by ';')
// and its bypass list, or with both empty when it chose a direct
// connection; false when no script could be found, fetched or run. Blocks
// until the resolution ends (each network step of it is bounded to
// kAutoProxyStepMs). Any thread; never on POSIX.
bool ResolveAutoProxy(const std::wstring& url, const SystemProxySettings& settings, std::wstring& proxy,
                      std::wstring& bypass);

// The bound of each network step of the auto-proxy resolution (the name
// lookup, the connection, the script's request and its answer).
constexpr int kAutoProxyStepMs = 5000;

// One try of the resolution (auto-detection, or the script's address), as
// the system answered it.
enum class AutoProxyAnswer { kResolved, kLoginFailure, kFailed };

// A try as WinHTTP's documentation asks for it: without the user's
// credentials first, and with them (fAutoLogonIfChallenged) only when that
// first answer was ERROR_WINHTTP_LOGIN_FAILURE, since handing them to
// whatever answers a detection or a script's address gives them away.
// resolve(autoLogon) makes one request. Returns the last answer.
template <typename Resolve>
AutoProxyAnswer ResolveWithLogonOnlyWhenAsked(Resolve resolve) {
    const AutoProxyAnswer first = resolve(false);
    return first == AutoProxyAnswer::kLoginFailure ? resolve(true) : first;
}

}  // namespace platform
