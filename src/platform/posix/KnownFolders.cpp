/*
 * Maps the Windows known-folder queries onto the XDG data folder, falling back to .local/share
 * under HOME; an empty string means no folder was found.
 */
#include "platform/KnownFolders.h"

#include "platform/posix/Utf8.h"

#include <cstdlib>

namespace platform {

std::wstring GetLocalAppDataFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return posix::FromUtf8(data);
    if (const char* home = std::getenv("HOME"); home && *home) return posix::FromUtf8(std::string(home) + "/.local/share");
    return {};
}

std::wstring GetCommonDocumentsFolder() { return GetLocalAppDataFolder(); }

std::wstring GetProgramFilesX86Folder() { return {}; }

std::wstring GetProgramFilesFolder() {
    const std::wstring data = GetLocalAppDataFolder();
    // An empty data folder stays empty rather than becoming a bare "/Programs".
    return data.empty() ? data : data + L"/Programs";
}

std::wstring GetShortPath(const std::wstring& path) { return path; }

}  // namespace platform
