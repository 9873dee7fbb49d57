/*
 * Keeps the tracker's per-user state in a profile file: distinct ids, user id, VIP level, login
 * flag, URL, an optional stored location and uninstall details. ResolvePaths must run first,
 * because it fixes the settings file and folder that every read and write uses. Load reads the
 * Base section and creates and saves a device id when none is stored. Save writes everything back,
 * adding the location to the Local section only when it is kept.
 */
#include "analytics/tracker/LocalSettings.h"

#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/KnownFolders.h"
#include "utils/Path.h"
#include "utils/SystemInfo.h"
#include "utils/Text.h"

#include <fmt/printf.h>

#include <random>

namespace corvel::tracking {

namespace {

constexpr const wchar_t* kBase = L"Base";
constexpr const wchar_t* kLocal = L"Local";
constexpr int kGuidAttempts = 10;

// Both slash kinds become the platform separator, so a path in Set.ini resolves the same whichever
// it uses.
std::wstring WithPlatformSeparators(std::wstring path) {
    for (auto& c : path)
        if (c == L'/' || c == L'\\') c = platform::kPathSeparator;
    return path;
}

// A missing key reads as the empty string; the value is read into a buffer of kValueBufferChars
// and converted to UTF-8.
std::string ReadValue(const std::wstring& section, const wchar_t* key, const std::wstring& file) {
    return Utils::WideToUtf8(platform::ReadProfileString(section, key, L"", file, LocalSettings::kValueBufferChars));
}

void WriteValue(const wchar_t* section, const wchar_t* key, const std::string& value, const std::wstring& file) {
    platform::WriteProfileEntry(section, key, Utils::Utf8ToWide(value), file);
}

}  // namespace

void LocalSettings::ResolvePaths(const std::string& appName, const std::wstring& programFolder,
                                 const std::wstring& defaultBase) {
    const std::wstring app = Utils::Utf8ToWide(appName);
    std::wstring custom;
    // Set.ini in the program folder may name another settings file under Install/CVAnalyticsIni.
    const std::wstring setIni = programFolder.empty() ? std::wstring() : Utils::JoinPath(programFolder, L"Set.ini");
    if (!setIni.empty() && platform::PathExists(setIni))
        custom = WithPlatformSeparators(platform::ReadProfileString(L"Install", L"CVAnalyticsIni", L"", setIni, 260));
    const std::wstring customFolder = Utils::ParentFolder(custom);
    if (!customFolder.empty()) {
        m_SettingsFile = custom;
        m_SettingsDirectory = customFolder + platform::kPathSeparator;
    } else {
        m_SettingsDirectory = Utils::JoinPath(Utils::JoinPath(defaultBase, L"CVLocal"), app) + platform::kPathSeparator;
        m_SettingsFile = m_SettingsDirectory + app + L"_CVSConfigure.ini";
    }
    // Failure here is not fatal: the files simply are not written.
    Utils::CreateDirectories(m_SettingsDirectory);
    m_LogFilePath = m_SettingsDirectory + app + L"_CVSLog.txt";
    m_StagingFilePath = m_SettingsDirectory + app + L"_CVSQueue.txt";
}

std::wstring LocalSettings::DefaultBaseFolder() {
    platform::NtVersionNumbers version{0, 0, 0};
    // NT 6.1 or later picks the local app data folder; an older version or a failed query falls
    // back to the common documents folder.
    const bool windows7OrLater = platform::GetNtVersionNumbers(version) == platform::NtVersionQuery::kOk &&
                                 (version.major > 6 || (version.major == 6 && version.minor >= 1));
    const std::wstring folder =
        windows7OrLater ? platform::GetLocalAppDataFolder() : platform::GetCommonDocumentsFolder();
    return folder.empty() ? folder : platform::GetShortPath(folder);
}

void LocalSettings::Load() {
    m_UserId.clear();
    m_DistinctId.clear();
    m_PrimaryDistinctId.clear();
    m_Url.clear();
    m_IsLogined = false;
    if (platform::PathExists(m_SettingsFile)) {
        m_DistinctId = ReadValue(kBase, L"DistinctId", m_SettingsFile);
        m_PrimaryDistinctId = ReadValue(kBase, L"PrimaryDistinctId", m_SettingsFile);
        // A file without PrimaryDistinctId takes the distinct id as its primary one.
        if (m_PrimaryDistinctId.empty()) m_PrimaryDistinctId = m_DistinctId;
        m_UserId = ReadValue(kBase, L"UserId", m_SettingsFile);
        m_VipLevel = static_cast<int>(platform::ReadProfileInt(kBase, L"UserVipLevel", 0, m_SettingsFile));
        // Only the exact text OK counts as logged in; NG, empty or anything else reads as false.
        m_IsLogined = ReadValue(kBase, L"isLogined", m_SettingsFile) == "OK";
        m_Url = ReadValue(kBase, L"URL", m_SettingsFile);
    }
    // A first run, or a file without DistinctId, gets a new device id that is written at once
    // along with every other field Save writes.
    if (m_DistinctId.empty()) {
        m_DistinctId = CreateDeviceId();
        Save();
    }
}

void LocalSettings::Save() const {
    WriteValue(kBase, L"DistinctId", m_DistinctId, m_SettingsFile);
    WriteValue(kBase, L"PrimaryDistinctId", m_PrimaryDistinctId, m_SettingsFile);
    WriteValue(kBase, L"UserId", m_UserId, m_SettingsFile);
    WriteValue(kBase, L"UserVipLevel", std::to_string(m_VipLevel), m_SettingsFile);
    WriteValue(kBase, L"URL", m_Url, m_SettingsFile);
    WriteValue(kBase, L"isLogined", m_IsLogined ? "OK" : "NG", m_SettingsFile);
    SaveLocation();
}

void LocalSettings::SaveLocation() const {
    // Nothing is written unless the location is kept and has an IP, so an empty location never
    // overwrites a stored one.
    if (!m_KeepLocation || m_Location.ip.empty()) return;
    WriteValue(kLocal, L"AssistIP", m_Location.ip, m_SettingsFile);
    WriteValue(kLocal, L"country", m_Location.country, m_SettingsFile);
    WriteValue(kLocal, L"countryCode", m_Location.countryCode, m_SettingsFile);
    WriteValue(kLocal, L"province", m_Location.province, m_SettingsFile);
    WriteValue(kLocal, L"City", m_Location.city, m_SettingsFile);
}

bool LocalSettings::LoadLocation() {
    // An unresolved path would name a file in the working folder.
    if (m_SettingsFile.empty() || !platform::PathExists(m_SettingsFile)) return false;
    // Reading into a local copy means a file without AssistIP leaves m_Location unchanged.
    cv_analytics::CvLocation stored;
    stored.ip = ReadValue(kLocal, L"AssistIP", m_SettingsFile);
    if (stored.ip.empty()) return false;
    stored.country = ReadValue(kLocal, L"country", m_SettingsFile);
    stored.countryCode = ReadValue(kLocal, L"countryCode", m_SettingsFile);
    stored.province = ReadValue(kLocal, L"province", m_SettingsFile);
    stored.city = ReadValue(kLocal, L"City", m_SettingsFile);
    m_Location = std::move(stored);
    return true;
}

void LocalSettings::SaveUninstallInfo(const std::string& appStore, const std::string& appName,
                                      const std::string& appVersion) const {
    WriteValue(L"UninstallInfo", L"AppStore", appStore, m_SettingsFile);
    WriteValue(L"UninstallInfo", L"AppName", appName, m_SettingsFile);
    WriteValue(L"UninstallInfo", L"AppVersion", appVersion, m_SettingsFile);
}

std::string FormatDeviceId(const platform::Guid& guid) {
    // Uppercase hex in 8-4-4-4-12 groups: data4's first two bytes end the fourth group and its
    // last six form the fifth.
    return fmt::sprintf("%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", guid.data1, guid.data2, guid.data3,
                        guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3], guid.data4[4], guid.data4[5],
                        guid.data4[6], guid.data4[7]);
}

std::string FallbackDeviceId() {
    std::mt19937 generator(5489u);
    uint32_t d[8];
    for (auto& value : d) value = generator() & 0xFFFF;
    // Sets the fourth group's top hex digit to 4 and moves the fifth group into 0x8000 through
    // 0xBFFE.
    d[3] = (d[3] & 0x0FFF) | 0x4000;
    d[4] = d[4] % 0x3FFF + 0x8000;
    return fmt::sprintf("%x%x-%x-%x-%x-%x%x%x", d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
}

std::string CreateDeviceId() {
    platform::Guid guid{};
    platform::CreateGuid(guid);  // the first result is not used
    // Up to kGuidAttempts more tries after the discarded first; if every one fails, the generated
    // id is used.
    for (int attempt = 0; attempt < kGuidAttempts; ++attempt)
        if (platform::CreateGuid(guid)) return FormatDeviceId(guid);
    return FallbackDeviceId();
}

}  // namespace corvel::tracking
