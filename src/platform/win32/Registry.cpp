/*
 * Reads, writes and deletes single values under HKEY_CURRENT_USER. Each call opens its own key and
 * holds it in a KeyHandle, which closes it on every return path. Value sizes are capped at
 * kMaxRegistryValueBytes for both reading and writing. Deletion treats a key or value that is
 * already absent as done.
 */
#include "platform/Registry.h"

#include "platform/UniqueHandle.h"
#include "platform/win32/Win32.h"

namespace platform {
namespace {

struct KeyTraits {
    using Type = HKEY;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type key) noexcept { ::RegCloseKey(key); }
};
using KeyHandle = UniqueHandle<KeyTraits>;

}  // namespace

// Creates the key path when it is missing. An oversized value is refused before the registry is
// touched, and an empty vector writes a zero-length value.
bool WriteRegistryValue(const std::wstring& key, const std::wstring& name, uint32_t type,
                        const std::vector<uint8_t>& bytes) {
    if (bytes.size() > kMaxRegistryValueBytes) return false;
    HKEY opened = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const KeyHandle owner(opened);
    return ::RegSetValueExW(opened, name.c_str(), 0, type, bytes.empty() ? nullptr : bytes.data(),
                            static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

bool ReadRegistryValue(const std::wstring& key, const std::wstring& name, uint32_t& type, std::vector<uint8_t>& bytes) {
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    const KeyHandle owner(opened);
    DWORD valueType = 0;
    DWORD size = 0;
    // This first query passes no buffer and only learns the type and byte size, e.g. 10 for the
    // wide string "abcd" with its terminator.
    if (::RegQueryValueExW(opened, name.c_str(), nullptr, &valueType, nullptr, &size) != ERROR_SUCCESS) return false;
    if (size > kMaxRegistryValueBytes) return false;
    std::vector<uint8_t> read(size);
    // The value may change between the two calls: the second reports what
    // it really wrote, and a value grown past the buffer fails.
    DWORD readSize = size;
    if (::RegQueryValueExW(opened, name.c_str(), nullptr, &valueType, read.empty() ? nullptr : read.data(),
                           &readSize) != ERROR_SUCCESS)
        return false;
    read.resize(readSize);
    type = valueType;
    bytes = std::move(read);
    return true;
}

bool DeleteRegistryValue(const std::wstring& key, const std::wstring& name) {
    HKEY opened = nullptr;
    const LONG opening = ::RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, &opened);
    // A missing key holds no value, so the deletion counts as done.
    if (opening == ERROR_FILE_NOT_FOUND) return true;
    if (opening != ERROR_SUCCESS) return false;
    const KeyHandle owner(opened);
    const LONG deleting = ::RegDeleteValueW(opened, name.c_str());
    return deleting == ERROR_SUCCESS || deleting == ERROR_FILE_NOT_FOUND;
}

}  // namespace platform
