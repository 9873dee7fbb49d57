#pragma once
// Values under the current user's registry key (HKEY_CURRENT_USER). On
// POSIX, which has no registry, each key is a file of its own under the
// registry folder: $NOTAVION_REGISTRY_DIR, else
// ${XDG_CONFIG_HOME:-$HOME/.config}/notavion/registry, the key's path below
// it ("Software\\CorvelSoft\\Notavion" → "HKEY_CURRENT_USER/Software/
// CorvelSoft/Notavion.values"). Values keep their type and their bytes as
// stored. Any thread; POSIX writers in two processes at once may lose one
// write (the last file written stands).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Value types, with the registry's numbers.
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;

// A value larger than this is not read (the installer's values are paths).
constexpr size_t kMaxRegistryValueBytes = 64 * 1024;

// Creates the key if needed (RegCreateKeyExW, KEY_ALL_ACCESS) and sets the
// value to exactly these bytes (RegSetValueExW). False when the key cannot
// be created or the value not set.
bool WriteRegistryValue(const std::wstring& key, const std::wstring& name, uint32_t type,
                        const std::vector<uint8_t>& bytes);

// Opens the key for reading (RegOpenKeyExW, KEY_READ) and reads the value
// (RegQueryValueExW: its size, then its bytes). False when the key or the
// value is missing, or the value is larger than kMaxRegistryValueBytes.
bool ReadRegistryValue(const std::wstring& key, const std::wstring& name, uint32_t& type, std::vector<uint8_t>& bytes);

// Removes the value (RegDeleteValueW); the key stays. True when the value
// is gone afterwards, also when it was never there.
bool DeleteRegistryValue(const std::wstring& key, const std::wstring& name);

}  // namespace platform
