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

}  // namespace platform
