#include "ui/host/win32/ShellDialogs.h"

#include "platform/System.h"

#include <shlobj.h>

namespace host {
namespace {

// The folder chooser's display-name buffer, in characters.
constexpr size_t kFolderDisplayNameChars = 260;

}  // namespace

std::optional<std::wstring> ChooseFolder(HWND owner, const std::wstring& title) {
    // The new dialog style needs COM on this thread.
    platform::ComApartment com;
    wchar_t displayName[kFolderDisplayNameChars] = {};
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&info);
    if (!chosen) return std::nullopt;
    // SHGetPathFromIDListW writes at most MAX_PATH characters.
    wchar_t path[MAX_PATH] = {};
    const bool hasPath = ::SHGetPathFromIDListW(chosen, path) != FALSE;
    ::CoTaskMemFree(chosen);
    if (!hasPath) return std::nullopt;
    return std::wstring(path);
}

}  // namespace host
