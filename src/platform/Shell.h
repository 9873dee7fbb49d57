#pragma once
// Opening a document, program or address the way the shell does
// (ShellExecuteW with the verb "open").
#include <string>

namespace platform {

enum class ShowCommand { kNormal, kMaximized };

// Opens target with parameters (may be empty) in folder (empty: the
// caller's). True when the shell took it (ShellExecuteW answered more than
// 32). POSIX: starts target when it is an executable file, detached, with
// its parameters split like a command line; anything else (an address) is
// not opened and gives false.
bool ShellOpen(const std::wstring& target, const std::wstring& parameters, const std::wstring& folder,
               ShowCommand show);

// How OpenAsDesktopUser opened its target.
enum class ShellRoute {
    kNotOpened,
    kDesktopShell,  // by the desktop's own shell, with the logged-on user's rights
    kThisProcess,   // by this process (ShellOpen), with its own rights
};

// Opens target as ShellOpen does, but asks the desktop's own shell
// (Explorer, which runs as the logged-on user) to do it, so that what it
// starts does not inherit this elevated process's administrator rights:
// IShellDispatch2::ShellExecute of the desktop's shell view, the way the
// system documents for installers. Where the desktop's shell cannot be
// reached (no Explorer, another shell), ShellOpen does it instead. The
// desktop's shell takes every request and tells the user of a failure
// itself: a target that is neither an address ("scheme://...") nor an
// existing file is not opened. Window thread (COM is set up for the call).
// POSIX: ShellOpen.
ShellRoute OpenAsDesktopUser(const std::wstring& target, const std::wstring& parameters, const std::wstring& folder,
                             ShowCommand show);

}  // namespace platform
