/*
 * Reads and writes INI-style profile entries in files that are UTF-16LE with its mark, or UTF-8
 * with or without one. A read decodes the whole file, capped in size, and scans it for the first
 * matching section and key; integer reads then parse the text with an optional base prefix. A
 * write reads the file back, splits it into lines, replaces or inserts one key=value line, and
 * rewrites all of it with CRLF endings in the encoding it came in, so a new file is written as
 * UTF-8 without a mark.
 */
#include "platform/Profile.h"

#include "platform/FileSystem.h"
#include "platform/posix/Utf8.h"

#include <cwctype>
#include <optional>
#include <vector>

// The rules of the Windows profile reader: the first section of a name and
// the first key of a name within it count; names compare without regard to
// case; blanks round names and values are dropped, and so is one pair of
// matching quotes round a value; lines starting with ';' are comments.
namespace platform {

namespace {

// Profile files are small; a larger file is not a settings file.
constexpr size_t kMaxProfileFileBytes = 16u * 1024u * 1024u;

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// A file shorter than three bytes compares unequal, and an empty one does not throw, since
// position 0 is in range.
bool HasUtf8Bom(const std::string& bytes) { return bytes.compare(0, 3, kUtf8Bom) == 0; }

std::wstring DecodeFile(const std::string& bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::wstring text;
        // Each step takes one little-endian 16-bit unit; a trailing odd byte is dropped by the i +
        // 1 bound.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            char32_t unit = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
            // A high surrogate followed by a low one makes one code point, e.g. D83D DE00 gives
            // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; an unpaired surrogate passes through as it
            // is.
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
                const char32_t low =
                    static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            text.push_back(static_cast<wchar_t>(unit));
        }
        return text;
    }
    if (HasUtf8Bom(bytes)) return posix::FromUtf8(bytes.substr(3));
    return posix::FromUtf8(bytes);
}

bool IsUtf16(const std::string& bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE;
}

// Writes the FF FE mark, then each character as little-endian units; a value of 0x10000 or more
// splits into a pair, e.g. 0x1F600 becomes D83D then DE00.
std::string EncodeUtf16(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    auto put = [&](uint32_t unit) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
    };
    for (wchar_t c : text) {
        auto value = static_cast<uint32_t>(c);
        if (value >= 0x10000) {
            value -= 0x10000;
            put(0xD800 + (value >> 10));
            put(0xDC00 + (value & 0x3FF));
        } else {
            put(value);
        }
    }
    return bytes;
}

// Strips characters for which iswspace holds under the current C locale, which includes the CR of
// a CRLF line end.
std::wstring Trim(std::wstring_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::iswspace(static_cast<wint_t>(text[begin]))) ++begin;
    while (end > begin && std::iswspace(static_cast<wint_t>(text[end - 1]))) --end;
    return std::wstring(text.substr(begin, end - begin));
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
    return true;
}

// Returns nullopt when the key is absent, and an empty string for a matching key line that has no
// '='.
std::optional<std::wstring> FindValue(const std::wstring& text, const std::wstring& section, const std::wstring& key) {
    bool inSection = false;
    bool sectionSeen = false;
    size_t pos = 0;
    // The bound runs one past the end so that a last line without a newline is still read.
    while (pos <= text.size()) {
        size_t end = text.find(L'\n', pos);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = Trim(std::wstring_view(text).substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == L';') continue;
        if (line[0] == L'[') {
            // Once the first matching section has been entered, the next header of any name ends
            // the search, so a later section of the same name is never read.
            if (sectionSeen && inSection) return std::nullopt;  // only the first section counts
            const size_t close = line.find(L']');
            // A header without ']' takes the rest of the line as its name.
            const std::wstring name = Trim(std::wstring_view(line).substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
            inSection = EqualNoCase(name, section);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection) continue;
        const size_t equals = line.find(L'=');
        const std::wstring name = Trim(std::wstring_view(line).substr(0, equals));
        if (!EqualNoCase(name, key)) continue;
        if (equals == std::wstring::npos) return std::wstring();
        std::wstring value = Trim(std::wstring_view(line).substr(equals + 1));
        // One pair of matching quotes goes only from a value of two or more characters, e.g. 'abc'
        // gives abc, while a lone quote stays.
        if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

std::optional<std::wstring> ReadValue(const std::wstring& section, const std::wstring& key, const std::wstring& path) {
    std::string bytes;
    // A file that cannot be read or exceeds the cap reads the same as a missing key.
    if (!ReadWholeFile(path, bytes) || bytes.size() > kMaxProfileFileBytes) return std::nullopt;
    return FindValue(DecodeFile(bytes), section, key);
}

// RtlUnicodeStringToInteger with base 0: blanks, a sign, an optional 0x, 0o
// or 0b prefix, then digits; the value wraps at 32 bits.
uint32_t ParseInteger(const std::wstring& text) {
    // Skips every character up to and including the space, control characters among them.
    size_t i = 0;
    while (i < text.size() && text[i] <= L' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    uint32_t base = 10;
    // The prefix counts only with a character after the 0 and in lower case, so "0X1F" stops at
    // the X and yields 0.
    if (i + 1 < text.size() && text[i] == L'0') {
        const wchar_t prefix = text[i + 1];
        if (prefix == L'x') base = 16;
        else if (prefix == L'o') base = 8;
        else if (prefix == L'b') base = 2;
        if (base != 10) i += 2;
    }
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        uint32_t digit;
        if (c >= L'0' && c <= L'9') digit = static_cast<uint32_t>(c - L'0');
        else if (c >= L'a' && c <= L'f') digit = static_cast<uint32_t>(c - L'a' + 10);
        else if (c >= L'A' && c <= L'F') digit = static_cast<uint32_t>(c - L'A' + 10);
        else break;
        // Parsing stops at the first character that is no digit of the base, e.g. "0x1G" gives 1
        // and "12abc" gives 12.
        if (digit >= base) break;
        // E.g. "4294967297" wraps to 1.
        value = value * base + digit;
    }
    // A minus sign negates modulo 2^32, so "-1" gives 0xFFFFFFFF.
    return negative ? 0u - value : value;
}

// The name of a "[name]" line, or nullopt for any other line.
std::optional<std::wstring> SectionName(const std::wstring& line) {
    const std::wstring trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] != L'[') return std::nullopt;
    const size_t close = trimmed.find(L']');
    return Trim(std::wstring_view(trimmed).substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
}

}  // namespace

bool WriteProfileEntry(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                        const std::wstring& path) {
    std::string bytes;
    const bool existed = ReadWholeFile(path, bytes);
    if (bytes.size() > kMaxProfileFileBytes) return false;
    const bool utf16 = existed && IsUtf16(bytes);
    // The byte-order mark goes back as it came: without it, a text that
    // begins with U+FEFF would lose that character as a mark next time, and
    // its first line would read as another line.
    const bool utf8Bom = existed && HasUtf8Bom(bytes);
    const std::wstring text = existed ? DecodeFile(bytes) : std::wstring();

    std::vector<std::wstring> lines;
    // Splits on LF and drops one trailing CR, so CRLF and LF files read alike; a text ending in a
    // newline yields no extra empty line.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    const std::wstring entry = key + L"=" + value;
    // Staying at lines.size() means no header matched and the section is appended; only the first
    // matching header is used, as in FindValue.
    size_t sectionLine = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto name = SectionName(lines[i]);
        if (name && EqualNoCase(*name, section)) {
            sectionLine = i;
            break;
        }
    }
    if (sectionLine == lines.size()) {
        lines.push_back(L"[" + section + L"]");
        lines.push_back(entry);
    } else {
        size_t insertAt = sectionLine + 1;
        bool replaced = false;
        for (size_t i = sectionLine + 1; i < lines.size() && !SectionName(lines[i]); ++i) {
            const std::wstring trimmed = Trim(lines[i]);
            // Blank and comment lines leave insertAt alone, so a new entry goes right after the
            // last entry, not after trailing blanks or comments.
            if (trimmed.empty() || trimmed[0] == L';') continue;
            const size_t equals = trimmed.find(L'=');
            // A line without '=' compares its whole trimmed text as the name, the rule FindValue
            // also follows.
            if (EqualNoCase(Trim(std::wstring_view(trimmed).substr(0, equals)), key)) {
                lines[i] = entry;
                replaced = true;
                break;
            }
            insertAt = i + 1;  // after the section's last entry
        }
        // E.g. with lines [s], a=1, a blank one and key b, insertAt is 2 and the entry lands
        // between a=1 and the blank.
        if (!replaced) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
    }
    std::wstring output;
    for (const auto& line : lines) output += line + L"\r\n";
    // A new file, or one without the FF FE mark, is written as UTF-8.
    if (utf16) return WriteWholeFile(path, EncodeUtf16(output));
    return WriteWholeFile(path, (utf8Bom ? std::string(kUtf8Bom) : std::string()) + posix::ToUtf8(output));
}

std::wstring ReadProfileString(const std::wstring& section, const std::wstring& key, const std::wstring& defaultValue,
                              const std::wstring& path, uint32_t bufferChars) {
    // A zero buffer size returns empty text, not the default.
    if (bufferChars == 0) return {};
    std::wstring value = ReadValue(section, key, path).value_or(defaultValue);
    // Keeps room for a terminator, e.g. a buffer of 5 keeps at most 4 characters.
    if (value.size() > bufferChars - 1) value.resize(bufferChars - 1);
    return value;
}

uint32_t ReadProfileInt(const std::wstring& section, const std::wstring& key, int defaultValue,
                       const std::wstring& path) {
    const auto value = ReadValue(section, key, path);
    // A missing or empty value gives the default cast to unsigned, so -1 yields 0xFFFFFFFF.
    if (!value || value->empty()) return static_cast<uint32_t>(defaultValue);
    return ParseInteger(*value);
}

}  // namespace platform
