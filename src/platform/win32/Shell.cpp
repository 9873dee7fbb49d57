#include "platform/Shell.h"

#include "platform/win32/Win32.h"

#include <shellapi.h>

namespace platform {

bool ShellOpen(const std::wstring& target, const std::wstring& parameters, const std::wstring& folder,
               ShowCommand show) {
    // ShellExecuteW answers an HINSTANCE-typed number: above 32 is success.
    const HINSTANCE result =
        ::ShellExecuteW(nullptr, L"open", target.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                        folder.empty() ? nullptr : folder.c_str(), show == ShowCommand::kMaximized ? SW_SHOWMAXIMIZED
                                                                                                   : SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace platform
