// The system's proxy on Windows: the current user's connection settings, the
// value Internet Options writes and WinHTTP reads.
#include "support/ForwardProxy.h"

#include "platform/Registry.h"

#include <cstdint>

namespace testsupport {

namespace {

constexpr const wchar_t* kConnectionsKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
constexpr const wchar_t* kDefaultSettings = L"DefaultConnectionSettings";
// The layout's version, and its flags: a direct connection is always
// allowed; a fixed proxy is used; an auto-config script is.
constexpr uint32_t kSettingsVersion = 0x46;
constexpr uint32_t kDirect = 1;
constexpr uint32_t kFixedProxy = 2;
constexpr uint32_t kAutoConfigScript = 4;

void AppendNumber(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendText(std::vector<uint8_t>& bytes, const std::string& text) {
    AppendNumber(bytes, static_cast<uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

}  // namespace

struct SystemProxySetting::Saved {
    bool existed = false;
    uint32_t type = 0;
    std::vector<uint8_t> bytes;
};

SystemProxySetting::SystemProxySetting(const std::string& proxy, const std::string& bypass,
                                       const std::string& autoConfigUrl)
    : m_Saved(std::make_unique<Saved>()) {
    m_Saved->existed = platform::ReadRegistryValue(kConnectionsKey, kDefaultSettings, m_Saved->type, m_Saved->bytes);
    // Version, change counter, flags, the proxy, the bypass list, the
    // auto-config address, then fields this setting leaves at zero.
    std::vector<uint8_t> settings;
    AppendNumber(settings, kSettingsVersion);
    AppendNumber(settings, 1);
    AppendNumber(settings, kDirect | (proxy.empty() ? 0 : kFixedProxy) | (autoConfigUrl.empty() ? 0 : kAutoConfigScript));
    AppendText(settings, proxy);
    AppendText(settings, bypass);
    AppendText(settings, autoConfigUrl);
    settings.resize(settings.size() + 32, 0);
    platform::WriteRegistryValue(kConnectionsKey, kDefaultSettings, platform::kRegBinary, settings);
}

SystemProxySetting::~SystemProxySetting() {
    if (m_Saved->existed)
        platform::WriteRegistryValue(kConnectionsKey, kDefaultSettings, m_Saved->type, m_Saved->bytes);
    else
        platform::DeleteRegistryValue(kConnectionsKey, kDefaultSettings);
}

}  // namespace testsupport
