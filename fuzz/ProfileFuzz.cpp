// Reads the input as a settings (profile) file and the names asked of it:
// a section, a key and a value (each a length byte and that many bytes,
// mapped to plain names and a plain value), a buffer size byte, a second
// section and key, then the file's bytes. The file is read as the
// installer reads CorvelInstallerConfig.ini and the installed product's
// config.ini, written as the installer writes its settings, and read again.
//
// Invariants:
// - a string read is never longer than its buffer less one, and is the
//   default (cut the same way) when the key is missing;
// - natively, for a file in ASCII, the value is the one the reader's rules
//   give, as an independent reading of them finds it (the first section of
//   the name, the first key of the name in it, names without regard to
//   case, blanks and one pair of matching quotes dropped, ';' comments);
// - a whole number read is the default for a missing or empty value and
//   the number a plain decimal value writes;
// - writing a key and reading it back gives the value written (on Windows
//   only for an ASCII value: the system writes a new file in its ANSI code
//   page); a second write of the same entry leaves the file as the first
//   left it; natively, every other key reads as before;
// - the configuration read from the file is what its keys read (strings
//   cut at 259 characters), its scale finite and its address without a
//   route placeholder.
#include "FuzzCheck.h"
#include "InputReader.h"
#include "QuietLog.h"
#include "WorkFolder.h"

#include "config/InstallerConfig.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// The folder of this process's files, made once and removed at exit.
const std::filesystem::path& WorkFolder() { return fuzz::WorkFolder("notavion-profile-fuzz"); }

// A plain name: letters, digits, '_' and '.', never empty.
std::wstring PlainName(const std::string& bytes) {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.";
    std::wstring name;
    for (const unsigned char c : bytes) name.push_back(static_cast<wchar_t>(kAlphabet[c % (sizeof kAlphabet - 1)]));
    return name.empty() ? L"k" : name;
}

// A plain value: printable characters without quotes or line ends, no
// blank at either end, sometimes a character beyond ASCII.
std::wstring PlainValue(const std::string& bytes) {
    std::wstring value;
    for (const unsigned char c : bytes) {
        if (c >= 0xF0) value.push_back(static_cast<wchar_t>(0x4E00 + (c & 0x0F)));
        else if (c >= 0x20 && c < 0x7F && c != '"' && c != '\'') value.push_back(static_cast<wchar_t>(c));
    }
    while (!value.empty() && value.front() == L' ') value.erase(value.begin());
    while (!value.empty() && value.back() == L' ') value.pop_back();
    return value;
}

// On POSIX the profile functions are the platform layer's own, whose rules
// the reference below states; Windows answers with the system's, checked
// only for what every reader must do.
bool OwnProfileRules() { return platform::kPathSeparator == L'/'; }

bool IsAsciiText(std::string_view bytes) {
    for (const unsigned char c : bytes)
        if (c >= 0x80) return false;
    return true;
}

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string TrimAscii(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

bool SameNoCase(std::string_view a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](uint32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<uint32_t>(b[i]))) return false;
    }
    return true;
}

// The value of key in section of an ASCII file by the reader's rules: the
// trimmed lines, comments skipped; the first "[name]" line of the section,
// then the lines up to the next "[" line.
std::optional<std::string> ReferenceValue(std::string_view file, const std::wstring& section, const std::wstring& key) {
    std::vector<std::string> lines;
    for (size_t start = 0;;) {
        const size_t feed = file.find('\n', start);
        lines.push_back(TrimAscii(file.substr(start, feed == std::string_view::npos ? feed : feed - start)));
        if (feed == std::string_view::npos) break;
        start = feed + 1;
    }
    const auto isComment = [](const std::string& line) { return line.empty() || line[0] == ';'; };
    size_t at = 0;
    for (; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        if (isComment(line) || line[0] != '[') continue;
        const size_t close = line.find(']');
        if (SameNoCase(TrimAscii(std::string_view(line).substr(1, close == std::string::npos ? close : close - 1)), section))
            break;
    }
    for (++at; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        if (isComment(line)) continue;
        if (line[0] == '[') break;
        const size_t equals = line.find('=');
        if (!SameNoCase(TrimAscii(std::string_view(line).substr(0, equals)), key)) continue;
        if (equals == std::string::npos) return std::string();
        std::string value = TrimAscii(std::string_view(line).substr(equals + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::wstring CutTo(const std::wstring& text, uint32_t bufferChars) {
    if (bufferChars == 0) return {};
    return text.substr(0, bufferChars - 1);
}


void CheckRead(const std::wstring& path, const std::string& file, const std::wstring& section, const std::wstring& key,
               uint32_t bufferChars) {
    const std::wstring fallback = L"<missing>";
    const std::wstring value = platform::ReadProfileString(section, key, fallback, path, bufferChars);
    FUZZ_CHECK(bufferChars == 0 ? value.empty() : value.size() <= bufferChars - 1, "a value fits its buffer");
    if (OwnProfileRules() && IsAsciiText(file)) {
        const std::optional<std::string> expected = ReferenceValue(file, section, key);
        FUZZ_CHECK(value == CutTo(expected ? Widen(*expected) : fallback, bufferChars),
                   "the value the reader's rules give");
    }
    const std::wstring whole = platform::ReadProfileString(section, key, fallback, path, 4096);
    const bool missing = whole == fallback && platform::ReadProfileString(section, key, L"", path, 4096).empty();
    const uint32_t number = platform::ReadProfileInt(section, key, 77, path);
    if (missing || whole.empty()) {
        FUZZ_CHECK(number == 77u, "the default for a missing or empty value");
    } else if (whole.size() <= 9 && whole.find_first_not_of(L"0123456789") == std::wstring::npos) {
        FUZZ_CHECK(number == static_cast<uint32_t>(std::wcstoul(whole.c_str(), nullptr, 10)), "a decimal value");
    }
}

void CheckWrite(const std::wstring& path, const std::string& file, const std::wstring& section, const std::wstring& key,
                const std::wstring& value, const std::wstring& otherSection, const std::wstring& otherKey) {
    const std::wstring before = platform::ReadProfileString(otherSection, otherKey, L"<missing>", path, 4096);
    FUZZ_CHECK(platform::WriteProfileEntry(section, key, value, path), "the entry is written");
    // Windows writes a new or ANSI file in the system's code page, which may
    // not hold every character of the value.
    const bool keptWhole = OwnProfileRules() || std::all_of(value.begin(), value.end(), [](wchar_t c) { return c < 0x80; });
    if (keptWhole)
        FUZZ_CHECK(platform::ReadProfileString(section, key, L"<missing>", path, 4096) == value,
                   "a written entry reads back");
    std::string once;
    FUZZ_CHECK(platform::ReadWholeFile(path, once), "the written file reads");
    FUZZ_CHECK(platform::WriteProfileEntry(section, key, value, path), "the entry is written again");
    std::string twice;
    FUZZ_CHECK(platform::ReadWholeFile(path, twice), "the written file reads again");
    FUZZ_CHECK(once == twice, "writing the same entry again changes nothing");
    if (OwnProfileRules()) {
        const bool sameEntry = SameNoCase(std::string(section.begin(), section.end()), otherSection) &&
                               SameNoCase(std::string(key.begin(), key.end()), otherKey);
        if (!sameEntry)
            FUZZ_CHECK(platform::ReadProfileString(otherSection, otherKey, L"<missing>", path, 4096) == before,
                       "every other key reads as before");
    }
    (void)file;
}

void CheckConfiguration(const std::wstring& folder, const std::string& file) {
    const std::wstring path = folder + L"/" + InstallerConfig::kConfigFileName;
    FUZZ_CHECK(platform::WriteWholeFile(path, file), "the configuration file is written");
    const InstallerConfig config(folder + L"/NotavionInstaller.exe");
    const InstallerConfig defaults(folder + L"/missing-folder/NotavionInstaller.exe");
    const auto read = [&](const wchar_t* key, const std::wstring& fallback) {
        return platform::ReadProfileString(InstallerConfig::kSection, key, fallback, path,
                                           InstallerConfig::kValueBufferChars);
    };
    const size_t cap = InstallerConfig::kValueBufferChars - 1;
    FUZZ_CHECK(config.m_ExeName == L"NotavionInstaller.exe", "the executable's name");
    FUZZ_CHECK(config.m_DlAppNameSuffix.size() <= cap && config.m_DlAppVersion.size() <= cap &&
                   config.m_InstCmd.size() <= cap && config.m_AnalyticsServerUrl.size() <= cap,
               "strings are cut at the buffer");
    FUZZ_CHECK(config.m_DlAppNameSuffix == read(L"DlAppNameSuffix", L".downloader"), "DlAppNameSuffix");
    FUZZ_CHECK(config.m_DlAppVersion == read(L"m_DlAppVersion", L""), "m_DlAppVersion");
    FUZZ_CHECK(config.m_InstCmd == read(L"InstCmd", L""), "InstCmd");
    FUZZ_CHECK(config.m_AnalyticsServerUrl == read(L"AnalyticsServerUrl", defaults.m_AnalyticsServerUrl),
               "AnalyticsServerUrl");
    FUZZ_CHECK(config.m_IsCheckNet == (read(L"IsCheckNet", L"true") == L"true"), "IsCheckNet");
    FUZZ_CHECK(config.m_IsEnableAnalytics == (read(L"IsEnableAnalytics", L"true") == L"true"), "IsEnableAnalytics");
    FUZZ_CHECK(config.m_DownloadType ==
                   static_cast<int32_t>(platform::ReadProfileInt(InstallerConfig::kSection, L"DownloadType", 1, path)),
               "DownloadType");
    FUZZ_CHECK(std::isfinite(config.m_DownloadScale), "the scale is finite");
    FUZZ_CHECK(config.m_DownloadUrl.find(InstallerConfig::kRoutePlaceholder) == std::wstring::npos,
               "no route placeholder is left in the download address");
    const std::wstring url = read(L"DownloadUrl", InstallerConfig::kDefaultDownloadUrl);
    if (url.find(InstallerConfig::kRoutePlaceholder) == std::wstring::npos)
        FUZZ_CHECK(config.m_DownloadUrl == url, "an address without route as read");
    FUZZ_CHECK(config.m_ProductName == defaults.m_ProductName && config.m_Version == defaults.m_Version,
               "the file does not name the product");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLibraryLog();
    fuzz::InputReader input(data, size);
    const std::wstring section = PlainName(input.SizedBytes(1));
    const std::wstring key = PlainName(input.SizedBytes(1));
    const std::wstring value = PlainValue(input.SizedBytes(1));
    const uint32_t bufferChars = input.Byte();
    const std::wstring otherSection = PlainName(input.SizedBytes(1));
    const std::wstring otherKey = PlainName(input.SizedBytes(1));
    const std::string file = input.Bytes(size);

    const std::wstring folder = WorkFolder().wstring();
    const std::wstring path = folder + L"/settings.ini";
    FUZZ_CHECK(platform::WriteWholeFile(path, file), "the settings file is written");
    CheckRead(path, file, section, key, bufferChars);
    CheckRead(path, file, otherSection, otherKey, 260);
    // What the window reads of the installed product's settings.
    CheckRead(path, file, L"Install", L"Language", 260);
    CheckRead(path, file, L"Uninstall", L"IsOverride", 20);
    CheckWrite(path, file, section, key, value, otherSection, otherKey);
    CheckConfiguration(folder, file);
    return 0;
}
