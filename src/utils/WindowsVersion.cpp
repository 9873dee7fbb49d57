/*
 * Turns kernel version numbers into a short label. GetWindowsVersion reads the numbers from the
 * platform query and asks about R2 only for 5.2. It passes both to WindowsVersionLabelOf, which
 * handles a missing library before falling back to the table in WindowsVersionLabel.
 */
#include "utils/WindowsVersion.h"

#include "platform/System.h"

namespace Utils {

std::wstring WindowsVersionLabel(uint32_t major, uint32_t minor, uint32_t build, bool isServerR2) {
    // Example: a build of 0xF0001DB0 keeps only 0x1DB0, and the build affects only the default
    // label.
    build &= 0xFFFF;
    switch (major) {
        case 0: case 1: case 2: case 3: case 4:
            return L"XP-";
        case 5:
            if (minor == 0) return L"2K";
            if (minor == 1) return L"XP";
            if (minor == 2) return isServerR2 ? L"Server 2003 R2" : L"Server 2003";
            return L"XP+";
        case 6:
            if (minor == 0) return L"Vista";
            if (minor == 1) return L"7";
            if (minor == 2) return L"8";
            if (minor == 3) return L"8.1";
            return L"8.1+";
        case 10:
            return minor == 0 ? L"10" : L"10+";
        default:
            // Example: major 11, minor 0 and build 100 give "11.0.100".
            return std::to_wstring(major) + L"." + std::to_wstring(minor) + L"." + std::to_wstring(build);
    }
}

std::wstring WindowsVersionLabelOf(platform::NtVersionQuery query, const platform::NtVersionNumbers& numbers,
                                   bool isServerR2) {
    if (query == platform::NtVersionQuery::kNoLibrary) return L"XP-";
    return WindowsVersionLabel(numbers.major, numbers.minor, numbers.build,
                               numbers.major == 5 && numbers.minor == 2 && isServerR2);
}

void GetWindowsVersion(std::wstring& systemName, std::wstring& versionLabel) {
    systemName = L"Windows";
    // A missing function leaves all three numbers at 0.
    platform::NtVersionNumbers numbers{0, 0, 0};
    const platform::NtVersionQuery query = platform::GetNtVersionNumbers(numbers);
    // The R2 query runs only for 5.2, the one version whose label uses it.
    const bool serverR2 = numbers.major == 5 && numbers.minor == 2 && platform::IsServerR2();
    versionLabel = WindowsVersionLabelOf(query, numbers, serverR2);
}

}  // namespace Utils
