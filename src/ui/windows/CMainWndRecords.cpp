// The main window's install records: the two registry values, the
// installation folders derived from them, "set.ini" in the installation
// folder and "CVAnalytics.ini" in the analytics folder.
#include "ui/windows/CMainWnd.h"

#include "ui/toolkit/window/ControlOperations.h"

#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"
#include "platform/Profile.h"
#include "platform/Time.h"
#include "utils/Path.h"
#include "utils/Registry.h"
#include "utils/SystemInfo.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <clocale>

namespace {

constexpr wchar_t kInstallPathValue[] = L"InstallPath";
constexpr wchar_t kUninstallerValue[] = L"UnInstallEp";
constexpr wchar_t kUninstallerFile[] = L"uninst.ep";
constexpr wchar_t kSettingsFile[] = L"set.ini";
constexpr wchar_t kAnalyticsSettingsFile[] = L"CVAnalytics.ini";
// "IsOverride" is read into this many characters.
constexpr uint32_t kOverrideValueChars = 20;

// Two folders are the same when the way from one to the other is ".".
bool IsSameFolder(const std::wstring& from, const std::wstring& to) {
    const auto relative = platform::RelativeFolderPath(from, to);
    return relative && *relative == L".";
}

// The shared analytics data folder: APPDATA (or the shared documents)
// followed by "CorvelData" and the product.
std::wstring AnalyticsFolder() {
    std::wstring base = platform::ReadEnvironmentVariable(L"APPDATA");
    if (base.empty()) base = platform::GetCommonDocumentsFolder();
    return Utils::JoinPath(Utils::JoinPath(base, L"CorvelData"), CMainWnd::kProductName);
}

}  // namespace

void CMainWnd::LoadInstallRecords() {
    m_InstalledPath.clear();
    m_UninstallerPath.clear();
    uint32_t type = 0;
    Utils::ReadRegString(kInstallPathValue, type, m_InstalledPath);
    Utils::ReadRegString(kUninstallerValue, type, m_UninstallerPath);
    // A folder recorded relative to wherever an earlier installer ran (as
    // one that took a typed "Apps" did) names no installation.
    if (!platform::FullFolderPath(m_InstalledPath)) m_InstalledPath.clear();
    if (!platform::FullFolderPath(m_UninstallerPath)) m_UninstallerPath.clear();
    if (m_UninstallerPath.empty() && !m_InstalledPath.empty())
        m_UninstallerPath = Utils::JoinPath(m_InstalledPath, kUninstallerFile);
}

std::wstring CMainWnd::GetDefaultInstallFolder() {
    std::wstring name;
    Utils::GetActiveConsoleUserName(name);
    m_ConsoleUserIsAdmin = Utils::IsAdminAccount(name);
    m_ProcessIsAdmin = Utils::IsRunAsAdmin();
    if (!m_InstalledPath.empty() && platform::PathExists(m_UninstallerPath)) return m_InstalledPath;

    // An administrator running elevated installs for the user; everybody
    // else into the program files.
    const std::wstring appData = platform::ReadEnvironmentVariable(L"APPDATA");
    std::wstring base;
    if (m_ConsoleUserIsAdmin && m_ProcessIsAdmin && !appData.empty()) {
        base = Utils::JoinPath(appData, L"velmora");
    } else {
        base = platform::GetProgramFilesX86Folder();
        if (base.empty()) base = platform::GetProgramFilesFolder();
    }
    return Utils::JoinPath(base, kProductName);
}

bool CMainWnd::IsDefaultInstallFolder(const std::wstring& folder) {
    return IsSameFolder(folder, GetDefaultInstallFolder());
}

std::wstring CMainWnd::GetChosenInstallFolder() {
    const std::wstring defaultFolder = GetDefaultInstallFolder();
    std::wstring text = toolkit::ReadControlText(m_InstallDirEdit);
    if (IsSameFolder(text, defaultFolder)) return defaultFolder;
    // Either separator the user typed becomes the system's.
    std::replace_if(text.begin(), text.end(), platform::IsPathSeparator, platform::kPathSeparator);
    return Utils::JoinPath(text, kProductName);
}

bool CMainWnd::MayOverrideWithoutUninstall(const std::wstring& folder) const {
    if (!IsSameFolder(folder, m_InstalledPath)) return false;
    const std::wstring value = platform::ReadProfileString(L"Uninstall", L"IsOverride", L"true",
                                                           Utils::JoinPath(folder, kSettingsFile), kOverrideValueChars);
    return value == L"false";
}

void CMainWnd::SaveInstallRecords() {
    Utils::WriteRegString(kInstallPathValue, m_ChosenInstallFolder);
    if (m_UninstallerToRecord.empty()) m_UninstallerToRecord = Utils::JoinPath(m_ChosenInstallFolder, kUninstallerFile);
    // Without the file the previous value stays.
    if (platform::PathExists(m_UninstallerToRecord)) Utils::WriteRegString(kUninstallerValue, m_UninstallerToRecord);
}

void CMainWnd::WriteSettingsFiles() {
    // Without a folder the file would land in the current folder (or the
    // drive's root): there is no installation to describe yet.
    if (m_ChosenInstallFolder.empty()) return;
    const std::wstring installerName = Utils::FileNameOf(platform::GetModulePath());
    const std::wstring settings = Utils::JoinPath(m_ChosenInstallFolder, kSettingsFile);
    // The profile texts are written as the product reads them.
    std::setlocale(LC_ALL, "en_GB.UTF-8");
    platform::WriteProfileEntry(L"Install", L"APPStore", installerName, settings);
    platform::WriteProfileEntry(L"Install", L"AppName", kProductName, settings);
    platform::WriteProfileEntry(L"Install", L"DeviceID", Utils::CreateGuidString(), settings);

    const std::wstring analytics = AnalyticsFolder();
    if (!Utils::CreateDirectories(analytics)) return;
    const std::wstring analyticsSettings = Utils::JoinPath(analytics, kAnalyticsSettingsFile);
    platform::WriteProfileEntry(L"Install", L"CVAnalyticsIni", analyticsSettings, settings);
    const platform::LocalTime now = platform::GetLocalTime();
    platform::WriteProfileEntry(L"Init", L"UpdateTime",
                                fmt::format(L"{}-{:02}-{:02} {:02}:{:02}:{:02}", now.year, now.month, now.day,
                                            now.hour, now.minute, now.second),
                                analyticsSettings);
}
