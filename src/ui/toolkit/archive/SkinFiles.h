#pragma once
// File lookup for the skin: the XML window
// descriptions and the images they name come from the skin archive when it
// holds the name, otherwise from disk under the toolkit's resource folder.
// The XML builder and the image loader read every skin file through here.
//
// Names use "\\" or "/" between folder levels ("res/mainWnd/x.png" and
// "res\\mainWnd\\x.png" are the same file). Const operations only read, but
// the archive belongs to the window thread (SharedSkinArchive).
#include "ui/toolkit/archive/SkinArchive.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

class SkinFiles {
public:
    // A skin file read from disk holds at most this much; a larger one is
    // not read (the shipped images are a few kilobytes each).
    static constexpr size_t kMaxDiskFileBytes = size_t{16} << 20;

    // archive may be null (no archive, or one that could not be opened):
    // every name then comes from disk. It must outlive this object.
    // resourceFolder gets a trailing separator when it has none; an empty
    // folder stays empty, so that names are read relative to the current
    // folder rather than from the root.
    SkinFiles(const SkinArchive* archive, std::wstring resourceFolder);

    // The file's bytes: from the archive when it holds the name (Find's
    // rules: letter case ignored), otherwise the file resourceFolder + name
    // with the name's separators made the platform's. Nothing when neither
    // has it, the disk file cannot be read or is larger than
    // kMaxDiskFileBytes, or name is empty.
    std::optional<std::vector<uint8_t>> Load(std::wstring_view name) const;

    // True when Load would look in the archive for name and find it, or
    // something (a file or a folder) exists at the disk path.
    bool Exists(std::wstring_view name) const;

    const std::wstring& ResourceFolder() const { return m_ResourceFolder; }

private:
    std::wstring DiskPath(std::wstring_view name) const;

    const SkinArchive* m_Archive;
    std::wstring m_ResourceFolder;
};

}  // namespace toolkit
