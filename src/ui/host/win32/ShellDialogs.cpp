#include "ui/host/win32/ShellDialogs.h"

#include "platform/System.h"

#include <shlobj.h>

#include <utility>

namespace host {
namespace {

// The folder chooser's display-name buffer, in characters.
constexpr size_t kFolderDisplayNameChars = 260;

std::function<void(void*, const std::wstring&)>& FolderChooserHook() {
    static std::function<void(void*, const std::wstring&)> hook;
    return hook;
}

int CALLBACK FolderChooserCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM) {
    const auto& hook = FolderChooserHook();
    if (!hook) return 0;
    if (message == BFFM_INITIALIZED) hook(dialog, std::wstring());
    if (message == BFFM_SELCHANGED) {
        wchar_t path[MAX_PATH] = {};
        const auto* selected = reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam);
        hook(dialog, selected && ::SHGetPathFromIDListW(selected, path) ? std::wstring(path) : std::wstring());
    }
    return 0;
}

}  // namespace

void SetFolderChooserHook(std::function<void(void* dialog, const std::wstring& selected)> hook) {
    FolderChooserHook() = std::move(hook);
}

std::optional<std::wstring> ChooseFolder(HWND owner, const std::wstring& title) {
    // The new dialog style needs COM on this thread.
    platform::ComApartment com;
    wchar_t displayName[kFolderDisplayNameChars] = {};
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_NEWDIALOGSTYLE;
    info.lpfn = &FolderChooserCallback;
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
