#include "platform/SystemProxy.h"

namespace platform {

// The environment is libcurl's to read: there are no settings to apply.
bool ReadSystemProxySettings(SystemProxySettings& settings) {
    settings = SystemProxySettings();
    return false;
}

bool ResolveAutoProxy(const std::wstring&, const SystemProxySettings&, std::wstring& proxy, std::wstring& bypass) {
    proxy.clear();
    bypass.clear();
    return false;
}

}  // namespace platform
