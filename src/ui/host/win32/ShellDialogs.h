#pragma once
// The system's own dialogs that skinned windows open. Window thread.
#include "platform/win32/Win32.h"

#include <optional>
#include <string>

namespace host {

// The system's folder chooser over owner (new dialog style, COM on this
// thread for its run): the chosen folder's path, or nothing when the user
// cancelled or chose something that is no folder on disk.
std::optional<std::wstring> ChooseFolder(HWND owner, const std::wstring& title);

}  // namespace host
