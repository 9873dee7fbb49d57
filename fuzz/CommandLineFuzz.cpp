// Reads the input as a process command line: a byte below 0x80 is that
// character, a higher one and the byte after it make one UTF-16 unit (its
// low seven bits high), so that any unit can appear.
//
// Invariants:
// - splitting: no arguments for an empty line, else the program and the
//   rest, together no longer than the line; a line without quotes splits
//   at its blanks alone, every backslash kept; each argument, quoted by the
//   rules the splitter undoes, splits back to itself;
// - the arguments map: the key and value of each argument as the first one
//   with that key gave them, and no other keys;
// - the numbers: GetInt as the standard conversion reads base 10 (nothing
//   when it does not fit 32 bits), GetDouble a finite number as wcstod reads
//   it or not-a-number;
// - the configuration: an absent option leaves its field as it was, a
//   present one assigns what its reader gives (a number that does not fit
//   and a scale that is no finite number leave it), the scale stays finite
//   and the download address keeps no route placeholder.
#include "FuzzCheck.h"
#include "QuietLog.h"

#include "config/CommandLineArgs.h"
#include "config/InstallerConfig.h"
#include "utils/CommandLineSplit.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring Decode(const uint8_t* data, size_t size) {
    std::wstring text;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] < 0x80) {
            text.push_back(static_cast<wchar_t>(data[i]));
        } else {
            const uint32_t high = data[i] & 0x7Fu;
            const uint32_t low = i + 1 < size ? data[++i] : 0u;
            text.push_back(static_cast<wchar_t>((high << 8) | low));
        }
    }
    return text;
}

// An argument after the program as a command line gives it: bare when it
// needs no quotes, else quoted with 2n+1 backslashes before a literal quote
// and 2n before the closing one.
std::wstring QuoteArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        quoted.push_back(c);
        backslashes = 0;
    }
    quoted.append(2 * backslashes, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

// The program as a command line gives it, when one can: quoted (no escapes
// there) unless it is plain.
std::optional<std::wstring> QuoteProgram(const std::wstring& program) {
    const bool hasBlank = program.find_first_of(L" \t") != std::wstring::npos;
    if (!program.empty() && !hasBlank && program.front() != L'"') return program;
    if (program.find(L'"') == std::wstring::npos) return L"\"" + program + L"\"";
    return std::nullopt;
}

// The split of a line without quotes: the program up to the first blank,
// then the runs between blanks.
std::vector<std::wstring> SplitAtBlanks(const std::wstring& line) {
    std::vector<std::wstring> arguments;
    if (line.empty()) return arguments;
    size_t i = 0;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    arguments.push_back(line.substr(0, i));
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (i > start) arguments.push_back(line.substr(start, i - start));
    }
    return arguments;
}

bool IsPlainAscii(const std::wstring& text) {
    for (const wchar_t c : text)
        if (c == 0 || static_cast<uint32_t>(c) > 0x7F) return false;
    return true;
}

// std::stoi's reading (base 10) by the C library, where the C library's
// white space is plainly the same (ASCII text).
std::optional<int> ReferenceInt(const std::wstring& text) {
    wchar_t* end = nullptr;
    errno = 0;
    const long long number = std::wcstoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return 0;
    if (errno == ERANGE || number < INT_MIN || number > INT_MAX) return std::nullopt;
    return static_cast<int>(number);
}

void CheckSplit(const std::wstring& line, const std::vector<std::wstring>& arguments) {
    FUZZ_CHECK(arguments.empty() == line.empty(), "arguments exactly for a line that holds anything");
    size_t total = 0;
    for (const std::wstring& argument : arguments) total += argument.size();
    FUZZ_CHECK(total <= line.size(), "the arguments are no longer than the line");
    if (line.find(L'"') == std::wstring::npos)
        FUZZ_CHECK(arguments == SplitAtBlanks(line), "a line without quotes splits at its blanks alone");
    if (arguments.empty()) return;

    const std::optional<std::wstring> program = QuoteProgram(arguments[0]);
    std::wstring rebuilt = program.value_or(L"p");
    for (size_t i = 1; i < arguments.size(); ++i) rebuilt += L" " + QuoteArgument(arguments[i]);
    std::vector<std::wstring> again = Utils::SplitCommandLine(rebuilt);
    FUZZ_CHECK(!again.empty(), "a rebuilt line has its program");
    if (!program) again[0] = arguments[0];
    FUZZ_CHECK(again == arguments, "each argument, quoted, splits back to itself");
}

void CheckArguments(const std::vector<std::wstring>& arguments, const CommandLineArgs& args) {
    std::map<std::wstring, std::wstring> expected;
    for (const std::wstring& argument : arguments) {
        const size_t equals = argument.find(L'=');
        const bool option = !argument.empty() && argument[0] == L'-' && equals != std::wstring::npos;
        const std::wstring key = option ? argument.substr(0, equals) : argument;
        const std::wstring value = option ? argument.substr(equals + 1) : std::wstring();
        expected.emplace(key, value);
    }
    FUZZ_CHECK(args.Values() == expected, "each key with the value of its first argument, no other key");
    for (const auto& [key, value] : args.Values()) {
        FUZZ_CHECK(args.Has(key) && args.GetString(key) == value, "the readers give the map's value");
        FUZZ_CHECK(args.GetBool(key) == (value == L"true"), "true exactly for \"true\"");
        const std::optional<int> number = args.GetInt(key);
        if (IsPlainAscii(value)) FUZZ_CHECK(number == ReferenceInt(value), "GetInt as the standard conversion");
        const double scale = args.GetDouble(key);
        FUZZ_CHECK(std::isnan(scale) || std::isfinite(scale), "GetDouble is finite or not-a-number");
        if (!std::isnan(scale) && value.find(L'\0') == std::wstring::npos)
            FUZZ_CHECK(scale == std::wcstod(value.c_str(), nullptr), "GetDouble as wcstod reads it");
    }
}

void CheckConfiguration(const std::wstring& line, const CommandLineArgs& args) {
    // A folder that does not exist holds no configuration file: the
    // defaults stand before the command line.
    const std::wstring exePath = L"notavion-fuzz-missing-folder/NotavionInstaller.exe";
    const InstallerConfig before(exePath);
    InstallerConfig config(exePath);
    config.ApplyCommandLine(line);

    FUZZ_CHECK(std::isfinite(config.m_DownloadScale), "the download scale stays finite");
    FUZZ_CHECK(config.m_DownloadUrl.find(InstallerConfig::kRoutePlaceholder) == std::wstring::npos,
               "no route placeholder is left in the download address");
    const auto text = [&](const wchar_t* key, const std::wstring& field, const std::wstring& original) {
        FUZZ_CHECK(field == (args.Has(key) ? args.GetString(key) : original), "a text option assigns its value");
    };
    const auto flag = [&](const wchar_t* key, bool field, bool original) {
        FUZZ_CHECK(field == (args.Has(key) ? args.GetBool(key) : original), "a flag option assigns its value");
    };
    const auto number = [&](const wchar_t* key, int32_t field, int32_t original) {
        const std::optional<int> read = args.Has(key) ? args.GetInt(key) : std::nullopt;
        FUZZ_CHECK(field == read.value_or(original), "a number option assigns a number that fits");
    };
    if (!args.Has(L"-downloadurl")) FUZZ_CHECK(config.m_DownloadUrl == before.m_DownloadUrl, "address kept");
    else if (args.GetString(L"-downloadurl").find(InstallerConfig::kRoutePlaceholder) == std::wstring::npos)
        FUZZ_CHECK(config.m_DownloadUrl == args.GetString(L"-downloadurl"), "an address without route as given");
    number(L"-downloadtype", config.m_DownloadType, before.m_DownloadType);
    const double scale = args.Has(L"-downloadscale") ? args.GetDouble(L"-downloadscale") : std::nan("");
    FUZZ_CHECK(config.m_DownloadScale == (std::isnan(scale) ? before.m_DownloadScale : scale),
               "a finite scale assigns, anything else keeps");
    flag(L"-ischecknet", config.m_IsCheckNet, before.m_IsCheckNet);
    flag(L"-isenableanalytics", config.m_IsEnableAnalytics, before.m_IsEnableAnalytics);
    text(L"-dlappnamesuffix", config.m_DlAppNameSuffix, before.m_DlAppNameSuffix);
    text(L"-dlappversion", config.m_DlAppVersion, before.m_DlAppVersion);
    text(L"-instcmd", config.m_InstCmd, before.m_InstCmd);
    number(L"-language", config.m_Language, before.m_Language);
    flag(L"-insnew", config.m_InsNew, before.m_InsNew);
    FUZZ_CHECK(config.m_ProductName == before.m_ProductName && config.m_Version == before.m_Version &&
                   config.m_ExeName == before.m_ExeName && config.m_AnalyticsServerUrl == before.m_AnalyticsServerUrl,
               "the command line sets only its options");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLibraryLog();
    const std::wstring line = Decode(data, size);
    const std::vector<std::wstring> arguments = Utils::SplitCommandLine(line);
    CheckSplit(line, arguments);
    const CommandLineArgs args(line);
    CheckArguments(arguments, args);
    CheckConfiguration(line, args);
    return 0;
}
