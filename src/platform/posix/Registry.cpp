/*
 * Emulates a per-user registry on disk: each key becomes a file of hex-encoded values in a folder
 * tree chosen from an override environment variable, XDG_CONFIG_HOME or HOME. Key paths are split
 * into folder levels below a fixed HKEY_CURRENT_USER folder, refusing any level that would leave
 * that tree. A write reads the whole key file into a map keyed by lower-case name, changes one
 * entry, and replaces the file whole through a temporary; reads load the same map and look the
 * name up.
 */
#include "platform/Registry.h"

#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/posix/Utf8.h"

#include <map>
#include <sstream>

namespace platform {
namespace {

// A key's file holds at most this many bytes (its values, hex-encoded).
constexpr size_t kMaxKeyFileBytes = 4u << 20;

// The value's type number as given and its raw data bytes.
struct StoredValue {
    uint32_t type = 0;
    std::vector<uint8_t> bytes;
};
// By name as UTF-8; the registry compares names without regard to ASCII
// letter case, so they are kept by their lower-case form.
using KeyValues = std::map<std::string, std::pair<std::string, StoredValue>>;

std::wstring RegistryFolder() {
    std::wstring folder = ReadEnvironmentVariable(L"NOTAVION_REGISTRY_DIR");
    if (!folder.empty()) return folder;
    std::wstring config = ReadEnvironmentVariable(L"XDG_CONFIG_HOME");
    if (config.empty()) config = ReadEnvironmentVariable(L"HOME") + L"/.config";
    return config + L"/notavion/registry";
}

// The key's folders below the registry folder, one per level; empty for a
// key that would leave it (".." or an empty level).
std::vector<std::wstring> KeyLevels(const std::wstring& key) {
    // The first level is always HKEY_CURRENT_USER, so each key file lies below that folder.
    std::vector<std::wstring> levels{L"HKEY_CURRENT_USER"};
    std::wstring level;
    // The appended backslash flushes the last level; e.g. "Software\App" yields HKEY_CURRENT_USER,
    // Software, App, while a doubled or trailing backslash makes an empty level and an empty
    // result.
    for (const wchar_t c : key + L'\\') {
        if (c != L'\\') {
            // A slash would act as a folder separator, so a key containing one is refused.
            if (c == L'/') return {};
            level += c;
            continue;
        }
        if (level.empty() || level == L"." || level == L"..") return {};
        levels.push_back(level);
        level.clear();
    }
    return levels;
}

// E.g. levels HKEY_CURRENT_USER, Software, App give the folder plus
// /HKEY_CURRENT_USER/Software/App.values, beside the App folder of its subkeys.
std::wstring KeyFile(const std::vector<std::wstring>& levels) {
    std::wstring path = RegistryFolder();
    for (const std::wstring& level : levels) path += L'/' + level;
    return path + L".values";
}

// Only ASCII A-Z change, so multibyte UTF-8 sequences pass through untouched.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    // Empty input is written as "-" so none of the three space-separated fields goes missing;
    // FromHex maps "-" back to nothing.
    return hex.empty() ? "-" : hex;
}

bool FromHex(const std::string& hex, std::string& bytes) {
    bytes.clear();
    if (hex == "-") return true;
    // Only lower-case digits, as Hex writes them, are accepted; an odd length or any other
    // character fails and ReadKey skips the line.
    if (hex.size() % 2 != 0) return false;
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

// One line per value: name (UTF-8, hex), type (decimal), data (hex); "-"
// for nothing. Lines that do not read so are skipped.
KeyValues ReadKey(const std::wstring& path) {
    KeyValues values;
    std::string text;
    // Any result other than a full read gives a key with no values.
    if (ReadFileUpTo(path, kMaxKeyFileBytes, text) != CappedRead::kRead) return values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        std::string data;
        uint32_t type = 0;
        std::string nameBytes;
        std::string dataBytes;
        if (!(fields >> name >> type >> data) || !FromHex(name, nameBytes) || !FromHex(data, dataBytes)) continue;
        // A later line whose name matches in lower case overwrites an earlier one.
        values[Lower(nameBytes)] = {nameBytes, StoredValue{type, std::vector<uint8_t>(dataBytes.begin(), dataBytes.end())}};
    }
    return values;
}

bool WriteKey(const std::wstring& path, const KeyValues& values) {
    std::string text;
    // Values go out in map order, sorted by lower-case name.
    for (const auto& [lower, entry] : values) {
        const std::string data(entry.second.bytes.begin(), entry.second.bytes.end());
        text += Hex(entry.first) + ' ' + std::to_string(entry.second.type) + ' ' + Hex(data) + '\n';
    }
    // A reader never sees half a file: the new one replaces the old whole.
    const std::wstring temporary = path + L".new";
    if (!WriteWholeFile(temporary, text)) return false;
    if (ReplaceFileWith(temporary, path)) return true;
    // A failed replace removes the temporary, so no stray .new file stays behind.
    DeleteOneFile(temporary);
    return false;
}

}  // namespace

bool WriteRegistryValue(const std::wstring& key, const std::wstring& name, uint32_t type,
                        const std::vector<uint8_t>& bytes) {
    // Oversized data is refused before anything on disk changes.
    if (bytes.size() > kMaxRegistryValueBytes) return false;
    const std::vector<std::wstring> levels = KeyLevels(key);
    if (levels.empty()) return false;
    // The folders of the key, created as needed (like RegCreateKeyExW).
    std::wstring folder = RegistryFolder();
    std::wstring made;
    // Creates each ancestor of the registry folder in turn, e.g. /a/b gives /a, then /a/b.
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at == folder.size() || folder[at] == L'/') {
            made = folder.substr(0, at);
            if (!PathExists(made)) CreateOneDirectory(made);
        }
    }
    // Folders are made for every level but the last, which names the key's .values file instead.
    for (size_t level = 0; level + 1 < levels.size(); ++level) {
        folder += L'/' + levels[level];
        if (!PathExists(folder)) CreateOneDirectory(folder);
    }
    const std::wstring path = KeyFile(levels);
    KeyValues values = ReadKey(path);
    const std::string utf8 = posix::ToUtf8(name);
    // Storing under the lower-case name replaces a value that differs only in case and keeps the
    // new spelling.
    values[Lower(utf8)] = {utf8, StoredValue{type, bytes}};
    return WriteKey(path, values);
}

bool ReadRegistryValue(const std::wstring& key, const std::wstring& name, uint32_t& type, std::vector<uint8_t>& bytes) {
    const std::vector<std::wstring> levels = KeyLevels(key);
    if (levels.empty()) return false;
    const std::wstring path = KeyFile(levels);
    if (!PathExists(path)) return false;
    const KeyValues values = ReadKey(path);
    const auto found = values.find(Lower(posix::ToUtf8(name)));
    // A stored value above the size limit reads as absent.
    if (found == values.end() || found->second.second.bytes.size() > kMaxRegistryValueBytes) return false;
    type = found->second.second.type;
    bytes = found->second.second.bytes;
    return true;
}

bool DeleteRegistryValue(const std::wstring& key, const std::wstring& name) {
    const std::vector<std::wstring> levels = KeyLevels(key);
    if (levels.empty()) return false;
    const std::wstring path = KeyFile(levels);
    // A key without a file, or a name not in it, counts as deleted without any write.
    if (!PathExists(path)) return true;
    KeyValues values = ReadKey(path);
    if (values.erase(Lower(posix::ToUtf8(name))) == 0) return true;
    return WriteKey(path, values);
}

}  // namespace platform
