// The system's proxy where there is no system setting: the environment
// variables libcurl reads for every transfer.
#include "support/ForwardProxy.h"

#include "platform/Environment.h"
#include "utils/Text.h"

#include <map>

namespace testsupport {

namespace {
// libcurl reads the lower-case names (http_proxy only so), and NO_PROXY as
// well as no_proxy.
const wchar_t* const kVariables[] = {L"http_proxy", L"https_proxy", L"HTTPS_PROXY", L"all_proxy", L"ALL_PROXY",
                                     L"no_proxy", L"NO_PROXY"};
}  // namespace

struct SystemProxySetting::Saved {
    std::map<std::wstring, std::wstring> values;
};

SystemProxySetting::SystemProxySetting(const std::string& proxy, const std::string& bypass, const std::string&)
    : m_Saved(std::make_unique<Saved>()) {
    for (const wchar_t* name : kVariables) {
        m_Saved->values[name] = platform::ReadEnvironmentVariable(name);
        platform::WriteEnvironmentVariable(name, L"");
    }
    const std::wstring address = proxy.empty() ? L"" : L"http://" + Utils::Utf8ToWide(proxy);
    platform::WriteEnvironmentVariable(L"http_proxy", address);
    platform::WriteEnvironmentVariable(L"https_proxy", address);
    std::wstring hosts = Utils::Utf8ToWide(bypass);
    for (wchar_t& c : hosts)
        if (c == L';') c = L',';
    platform::WriteEnvironmentVariable(L"no_proxy", hosts);
}

SystemProxySetting::~SystemProxySetting() {
    for (const auto& [name, value] : m_Saved->values) platform::WriteEnvironmentVariable(name, value);
}

}  // namespace testsupport
