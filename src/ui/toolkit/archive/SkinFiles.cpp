/*
 * Resolves a skin file name first in the optional in-memory archive, ignoring case, and then on
 * disk under the resource folder. On disk the path is only the folder plus the name, with its
 * separators rewritten.
 */
#include "ui/toolkit/archive/SkinFiles.h"

#include "platform/FileSystem.h"
#include "utils/Path.h"

#include <utility>

namespace toolkit {

SkinFiles::SkinFiles(const SkinArchive* archive, std::wstring resourceFolder)
    : m_Archive(archive), m_ResourceFolder(Utils::WithTrailingSeparator(std::move(resourceFolder))) {}

std::wstring SkinFiles::DiskPath(std::wstring_view name) const {
    std::wstring path = m_ResourceFolder;
    path.reserve(path.size() + name.size());
    // Both "\\" and "/" become platform::kPathSeparator, so "res/a\\b.png" under folder F gives F,
    // "res", separator, "a", separator, "b.png".
    for (wchar_t c : name) path.push_back(c == L'\\' || c == L'/' ? platform::kPathSeparator : c);
    return path;
}

std::optional<std::vector<uint8_t>> SkinFiles::Load(std::wstring_view name) const {
    if (name.empty()) return std::nullopt;
    if (m_Archive != nullptr) {
        // The archive was capped as a whole when it was opened.
        if (auto bytes = m_Archive->Load(name, SkinArchive::kMaxUnpackedBytes)) return bytes;
    }
    std::string bytes;
    if (platform::ReadFileUpTo(DiskPath(name), kMaxDiskFileBytes, bytes) != platform::CappedRead::kRead)
        return std::nullopt;
    // The read bytes are copied out unchanged.
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool SkinFiles::Exists(std::wstring_view name) const {
    if (name.empty()) return false;
    if (m_Archive != nullptr && m_Archive->Find(name)) return true;
    return platform::PathExists(DiskPath(name));
}

}  // namespace toolkit
