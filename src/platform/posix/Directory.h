#pragma once
// The owner of an open directory listing (opendir). A listing is released on
// every path out, including an exception thrown while it is being read.
#include "platform/UniqueHandle.h"

#include <dirent.h>

namespace platform::posix {

struct DirTraits {
    using Type = DIR*;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type folder) noexcept { ::closedir(folder); }
};
using DirectoryHandle = UniqueHandle<DirTraits>;

}  // namespace platform::posix
