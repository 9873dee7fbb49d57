/*
 * Machine queries over the platform layer: network state, disk space, GUID strings, a private temp
 * folder, directory creation, user and administrator checks, and a process lookup. CheckNetwork
 * gathers the network list answers into NetworkAnswers, and PackNetworkAnswers turns them into one
 * value. GetTempDownloadFolder builds on CreateGuidString, which formats a platform GUID with
 * FormatGuid. Failures come back as false, 0 or an empty string.
 */
#include "utils/SystemInfo.h"

#include "platform/FileSystem.h"
#include "utils/Log.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

namespace Utils {

uint32_t PackNetworkAnswers(const NetworkAnswers& answers) {
    // With no connectivity answer, the network counts as connected, and the result is 0.
    if (!answers.connectivity) return PackNetworkState(kNetworkReasonNone, 0);
    const uint32_t flags = *answers.connectivity;
    if (flags == 0) return PackNetworkState(kNetworkReasonDisconnected, 0);
    // Example: flags 0x41 with an internet answer of false pack as 2 * 65536 + 0x41 = 0x20041.
    // With the answer true, or never asked, the result stays 0x41.
    if (answers.internet && !*answers.internet) return PackNetworkState(kNetworkReasonNoInternet, flags);
    return PackNetworkState(kNetworkReasonNone, flags);
}

uint32_t CheckNetwork() {
    platform::NetworkList manager;
    // Without the network list service the result is 0, the same as a connected network.
    if (!manager.Valid()) return 0;
    NetworkAnswers answers;
    uint32_t flags = 0;
    if (manager.GetConnectivity(flags)) answers.connectivity = flags;
    // Comparing the optional with 0u is true only when an answer was given and it is zero. An
    // empty optional fails this test and the next one too, so the internet question is then never
    // asked.
    if (answers.connectivity == 0u) {
        UTILS_LOG(L"GetConnectivity %d", flags);
    } else if (answers.connectivity) {
        bool connected = false;
        if (manager.IsConnectedToInternet(connected)) answers.internet = connected;
        // This test is true only for an answer of false; a failed query leaves the optional empty
        // and logs nothing.
        if (answers.internet == false) UTILS_LOG(L"get_IsConnectedToInternet:%d", 0);
    }
    return PackNetworkAnswers(answers);
}

bool HardDiskManager::CheckFreeSpace(const std::wstring& directory) {
    // The query starts from the current field values, and they are copied back only on success.
    platform::DiskSpace space{m_FreeBytesAvailable, m_TotalBytes, m_TotalFreeBytes};
    uint32_t errorCode = 0;
    if (!platform::QueryDiskFreeSpace(directory, space, errorCode)) {
        UTILS_LOG(L"HardDiskManager::CheckFreeSpace FAIL code=%ld\r\n", static_cast<long>(errorCode));
        return false;
    }
    m_FreeBytesAvailable = space.freeBytesAvailable;
    m_TotalBytes = space.totalBytes;
    m_TotalFreeBytes = space.totalFreeBytes;
    return true;
}

std::wstring FormatGuid(const platform::Guid& guid) {
    // Eight digits for data1, four each for data2 and data3, and two for each of the eight bytes
    // make 32 digits. data3 uses a lower-case x.
    return fmt::sprintf(L"%08X%04X%04x%02X%02X%02X%02X%02X%02X%02X%02X", guid.data1, guid.data2, guid.data3,
                        guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3], guid.data4[4], guid.data4[5],
                        guid.data4[6], guid.data4[7]);
}

std::wstring CreateGuidString() {
    platform::Guid guid{};
    if (!platform::CreateGuid(guid)) return {};
    return FormatGuid(guid);
}

std::wstring GetTempDownloadFolder() {
    const std::wstring temp = platform::GetTempFolder();
    if (temp.empty()) return {};
    // A name taken meanwhile (by chance, or by a program guessing) only
    // costs another try.
    for (int attempt = 0; attempt < kTempFolderAttempts; ++attempt) {
        const std::wstring name = CreateGuidString();
        if (name.empty()) return {};
        // The first 16 digits of the GUID string are its data1, data2 and data3 fields.
        std::wstring folder = temp + L"~CorvelTemp." + name.substr(0, kTempFolderNameChars);
        // A folder that cannot be created is retried under a new GUID name, up to
        // kTempFolderAttempts names in all.
        if (!platform::CreatePrivateDirectory(folder)) continue;
        folder.push_back(platform::kPathSeparator);
        return folder;
    }
    return {};
}

bool CreateDirectories(const std::wstring& path) {
    if (path.size() > kMaxDirectoryPath) return false;
    // A level another thread or program makes between the look and the
    // making is there all the same.
    auto ensure = [](const std::wstring& prefix) {
        return platform::PathExists(prefix) || platform::CreateOneDirectory(prefix) || platform::PathExists(prefix);
    };
    // Example: for "C:\a\b" the loop ensures "C:\" and then "C:\a\", and the whole path is ensured
    // below.
    for (size_t i = 0; i < path.size(); ++i) {
        // Each prefix that ends just after a separator: "C:\", "C:\a\", ...
        if (platform::IsPathSeparator(path[i]) && !ensure(path.substr(0, i + 1))) return false;
    }
    // A path ending in a separator was already made as its last prefix. An empty path returns
    // true.
    if (!path.empty() && !platform::IsPathSeparator(path.back()) && !ensure(path)) return false;
    return true;
}

bool GetActiveConsoleUserName(std::wstring& name) { return platform::GetActiveConsoleUserName(name); }

bool IsAdminAccount(const std::wstring& name) { return platform::IsLocalAdminAccount(name); }

bool IsRunAsAdmin() { return platform::IsProcessInAdministratorsGroup(); }

}  // namespace Utils

uint32_t IsProcessRunning(const std::wstring& exeName) {
    const auto processes = platform::SnapshotProcesses();
    if (!processes) return 0;
    // The first match in snapshot order wins, so with several instances running, the id returned
    // depends on that order.
    for (const auto& entry : *processes)
        if (entry.exeName == exeName) return entry.processId;
    return 0;
}
