/*
 * Reads the current user's proxy settings through WinHTTP and resolves the automatic ones for a
 * given URL. ReadSystemProxySettings fills SystemProxySettings. ResolveAutoProxy takes those
 * settings and tries detection, then the configuration script, turning any answer other than a
 * named proxy into empty strings. Every text WinHTTP returns passes through TakeGlobalText, which
 * copies and frees it.
 */
#include "platform/SystemProxy.h"

#include "platform/UniqueHandle.h"
#include "platform/win32/Win32.h"

#include <winhttp.h>

namespace platform {
namespace {

struct InternetTraits {
    using Type = HINTERNET;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type handle) noexcept { ::WinHttpCloseHandle(handle); }
};
using InternetHandle = UniqueHandle<InternetTraits>;

// The texts WinHTTP hands over are the caller's to free with GlobalFree.
std::wstring TakeGlobalText(LPWSTR text) {
    if (!text) return {};
    std::wstring copy(text);
    ::GlobalFree(text);
    return copy;
}

}  // namespace

bool ReadSystemProxySettings(SystemProxySettings& settings) {
    // Reset first, so a missing configuration and any failure leave default settings behind.
    settings = SystemProxySettings();
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config = {};
    // Fails with ERROR_FILE_NOT_FOUND when the user has no settings at all:
    // a direct connection.
    if (!::WinHttpGetIEProxyConfigForCurrentUser(&config)) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    settings.autoDetect = config.fAutoDetect != FALSE;
    settings.autoConfigUrl = TakeGlobalText(config.lpszAutoConfigUrl);
    settings.proxy = TakeGlobalText(config.lpszProxy);
    settings.bypass = TakeGlobalText(config.lpszProxyBypass);
    return true;
}

// True with empty proxy and bypass means a direct connection. False means no method is configured
// or every try failed.
bool ResolveAutoProxy(const std::wstring& url, const SystemProxySettings& settings, std::wstring& proxy,
                      std::wstring& bypass) {
    proxy.clear();
    bypass.clear();
    // The session only carries the resolution; it never connects to url.
    const InternetHandle session(
        ::WinHttpOpen(L"Notavion", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return false;
    ::WinHttpSetTimeouts(session.Get(), kAutoProxyStepMs, kAutoProxyStepMs, kAutoProxyStepMs, kAutoProxyStepMs);

    // As the system's own clients do: detection first, then the script's
    // configured address.
    WINHTTP_AUTOPROXY_OPTIONS tries[2] = {};
    int count = 0;
    if (settings.autoDetect) {
        tries[count].dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
        tries[count].dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
        ++count;
    }
    if (!settings.autoConfigUrl.empty()) {
        tries[count].dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
        tries[count].lpszAutoConfigUrl = settings.autoConfigUrl.c_str();
        ++count;
    }
    for (int index = 0; index < count; ++index) {
        WINHTTP_PROXY_INFO info = {};
        // The lambda sets the logon flag from its argument and reports a login failure separately
        // from other failures, so the helper can tell the two apart.
        const AutoProxyAnswer answer = ResolveWithLogonOnlyWhenAsked([&](bool autoLogon) {
            tries[index].fAutoLogonIfChallenged = autoLogon ? TRUE : FALSE;
            if (::WinHttpGetProxyForUrl(session.Get(), url.c_str(), &tries[index], &info))
                return AutoProxyAnswer::kResolved;
            return ::GetLastError() == ERROR_WINHTTP_LOGIN_FAILURE ? AutoProxyAnswer::kLoginFailure
                                                                   : AutoProxyAnswer::kFailed;
        });
        // A failed try falls through to the next one. E.g. with detection on and a script URL set,
        // count is 2, and when detection fails the script's answer is used.
        if (answer != AutoProxyAnswer::kResolved) continue;
        proxy = TakeGlobalText(info.lpszProxy);
        bypass = TakeGlobalText(info.lpszProxyBypass);
        if (info.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY) {
            proxy.clear();
            bypass.clear();
        }
        return true;
    }
    return false;
}

}  // namespace platform
