/*
 * Path helpers that work on the string alone, using the platform's separator test and separator
 * character.
 */
#include "utils/Path.h"

namespace Utils {

namespace {
size_t LastSeparator(const std::wstring& path) {
    // Scans from the end, so the last separator wins; a path with no separator gives npos.
    for (size_t i = path.size(); i > 0; --i)
        if (platform::IsPathSeparator(path[i - 1])) return i - 1;
    return std::wstring::npos;
}
}  // namespace

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty()) return name;
    const std::wstring joined = WithTrailingSeparator(folder);
    size_t skip = 0;
    while (skip < name.size() && platform::IsPathSeparator(name[skip])) ++skip;
    return joined + name.substr(skip);
}

std::wstring WithTrailingSeparator(std::wstring folder) {
    if (!folder.empty() && !platform::IsPathSeparator(folder.back())) folder.push_back(platform::kPathSeparator);
    return folder;
}

std::wstring ParentFolder(const std::wstring& path) {
    const size_t last = LastSeparator(path);
    return last == std::wstring::npos ? std::wstring() : path.substr(0, last);
}

std::wstring FileNameOf(const std::wstring& path) {
    const size_t last = LastSeparator(path);
    return last == std::wstring::npos ? path : path.substr(last + 1);
}

std::wstring DriveOf(const std::wstring& path) {
    const bool hasDrive = path.size() >= 2 && path[1] == L':' &&
                          ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
    // "c:\x" gives "c:", while "/home/x" has no drive letter and comes back whole.
    return hasDrive ? path.substr(0, 2) : path;
}

}  // namespace Utils
