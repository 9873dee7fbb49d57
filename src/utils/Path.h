#pragma once
#include "platform/FileSystem.h"

#include <string>

namespace Utils {

// folder and name joined by the platform's separator, with exactly one
// separator between them.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);

// folder ending in a separator: the platform's own is added unless it ends
// in one the platform accepts; an empty folder stays empty.
std::wstring WithTrailingSeparator(std::wstring folder);

// The folder part of a path (everything before the last separator); empty
// when there is none.
std::wstring ParentFolder(const std::wstring& path);

// The file name part of a path (everything after the last separator).
std::wstring FileNameOf(const std::wstring& path);

// The drive of a path, its letter and colon ("C:"), as the free-space
// query takes it; the path itself where it names no drive (POSIX paths).
std::wstring DriveOf(const std::wstring& path);

}  // namespace Utils
