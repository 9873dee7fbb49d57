#include "platform/Resources.h"

#include "platform/win32/Win32.h"

namespace platform {

LinkedResource::LinkedResource(const wchar_t*, int, std::span<const uint8_t>) {}

std::vector<uint8_t> LoadModuleResource(const std::wstring& type, int id) {
    // The executable's module; FindResourceW takes the resource in whatever
    // language it was stored. A loaded resource needs no freeing: it lives
    // in the mapped image for the life of the process.
    HMODULE module = ::GetModuleHandleW(nullptr);
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), type.c_str());
    if (!found) return {};
    const DWORD size = ::SizeofResource(module, found);
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    if (!bytes || size == 0) return {};
    const auto* begin = static_cast<const uint8_t*>(bytes);
    return {begin, begin + size};
}

}  // namespace platform
