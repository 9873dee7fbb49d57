// Reads the input as what a package (or an uninstaller) writes on its
// standard output, as the runners read it: the first byte picks the runner
// (bit 0: the uninstaller's), the second the sizes of the reads, the rest
// are the bytes written.
//
// Invariants:
// - the assembled lines are exactly those of the bytes of each read up to
//   its first zero byte, split at line feeds, each cut at kMaxLineBytes,
//   with a final line without a line feed only when it is not empty;
// - each line, decoded in the code page its turn finds, gives the reports
//   its key calls for and no others (one report for a known key, none for
//   the rest; a line that decodes into several, as in an EBCDIC code page,
//   at most one each), values finite and texts no longer than
//   kMaxValueChars;
// - the result of each line is success after State=Success, failure after
//   State=Fail or Error=, else none, and the lines' result is the last one
//   other than none;
// - numbers read as the C library reads them where its reading is plainly
//   the same (ASCII text, no "inf", "nan" or hexadecimal forms): "%lf"
//   for progress, the standard conversion for code pages, "%d.%d.%d" for
//   the version, "%d" for the delays;
// - an "Encode=" line sets the code page for the lines after it.
#include "FuzzCheck.h"
#include "QuietLog.h"

#include "install/CInstaller.h"
#include "install/InstallCodes.h"
#include "install/ReportLines.h"
#include "install/UnInstaller.h"
#include "utils/Text.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using install::kMaxLineBytes;
using install::kMaxValueChars;
using install::kReadChunkBytes;

struct Report {
    int32_t code;
    double value;
    std::wstring text;
};

// The size of read number index: all kReadChunkBytes for seed 0, else a
// mix of short and longer reads that cuts lines and characters anywhere.
size_t ReadSize(uint8_t seed, size_t index) {
    if (seed == 0) return kReadChunkBytes;
    const size_t span = static_cast<size_t>(seed) * 4 + 1;
    const size_t size = 1 + (static_cast<size_t>(seed) * 7 + index * 13) % span;
    return size < kReadChunkBytes ? size : kReadChunkBytes;
}

bool IsPlainAscii(std::wstring_view text) {
    for (const wchar_t c : text)
        if (c == 0 || static_cast<uint32_t>(c) > 0x7F) return false;
    return true;
}

// Letters that make the C readers take forms the report readers do not:
// "inf", "nan", hexadecimal numbers.
bool HasSpecialNumberLetters(std::wstring_view text) {
    return text.find_first_of(L"xXpPiInN") != std::wstring_view::npos;
}

bool StartsWith(std::wstring_view line, std::wstring_view key) { return line.substr(0, key.size()) == key; }

// What "%lf" reads, or 0.0 when it reads nothing or nothing finite.
double ReferenceDecimal(const std::wstring& value) {
    double number = 0.0;
    if (std::swscanf(value.c_str(), L"%lf", &number) != 1 || !std::isfinite(number)) return 0.0;
    return number;
}

// The number of decimal digits in the longest run of them.
size_t LongestDigitRun(std::wstring_view text) {
    size_t longest = 0, run = 0;
    for (const wchar_t c : text) {
        run = (c >= L'0' && c <= L'9') ? run + 1 : 0;
        if (run > longest) longest = run;
    }
    return longest;
}

class Runner {
public:
    explicit Runner(bool uninstaller) : m_Uninstaller(uninstaller) {
        const auto record = [this](int32_t code, double value, const wchar_t* text) {
            m_Reports.push_back({code, value, text ? std::wstring(text) : std::wstring()});
        };
        if (uninstaller)
            m_UnInstaller = std::make_unique<UnInstaller>(record, L"", L"");
        else
            m_Installer = std::make_unique<CInstaller>(record, L"", L"");
    }

    uint32_t CodePage() const { return m_Uninstaller ? m_UnInstaller->CodePage() : m_Installer->CodePage(); }

    // Parses one decoded line and checks what it reported.
    int ParseAndCheck(const std::wstring& line) {
        m_Reports.clear();
        const CInstaller::Version before = m_Uninstaller ? CInstaller::Version{} : m_Installer->InstallVersion();
        const int result = m_Uninstaller ? m_UnInstaller->Parse(line) : m_Installer->Parse(line);
        FUZZ_CHECK(result == ParseResult::kNone || result == ParseResult::kSuccess || result == ParseResult::kFailure,
                   "a result is none, success or failure");
        for (const Report& report : m_Reports) {
            FUZZ_CHECK(std::isfinite(report.value), "reported values are finite");
            FUZZ_CHECK(report.text.size() <= kMaxValueChars, "reported texts are cut at kMaxValueChars");
        }
        // A code page whose line feed is another byte (EBCDIC) can decode
        // one line into several, which Parse takes one by one: at most one
        // report each.
        if (line.find(L'\n') == std::wstring::npos) CheckAgainstKey(line, result, before);
        else FUZZ_CHECK(m_Reports.size() <= install::SplitReportLines(line).size(), "one report at most a line");
        return result;
    }

private:
    void ExpectOne(int32_t code) const {
        FUZZ_CHECK(m_Reports.size() == 1, "a known key gives one report");
        FUZZ_CHECK(m_Reports[0].code == code, "the report of the key");
    }

    void ExpectText(int32_t code, std::wstring_view value) const {
        ExpectOne(code);
        FUZZ_CHECK(m_Reports[0].text == value.substr(0, kMaxValueChars), "the value's text, cut");
    }

    void CheckState(std::wstring_view value, int result, int32_t succeeded, int32_t failed) const {
        const std::wstring_view state = install::TrimSpace(value);
        if (state == L"Success") {
            ExpectOne(succeeded);
            FUZZ_CHECK(result == ParseResult::kSuccess, "State=Success succeeds");
        } else if (state == L"Fail") {
            ExpectOne(failed);
            FUZZ_CHECK(result == ParseResult::kFailure, "State=Fail fails");
        } else {
            FUZZ_CHECK(m_Reports.empty() && result == ParseResult::kNone, "another state says nothing");
        }
    }

    void CheckProgress(std::wstring_view value, int32_t code) const {
        ExpectOne(code);
        const std::wstring text(value);
        if (IsPlainAscii(text) && !HasSpecialNumberLetters(text))
            FUZZ_CHECK(m_Reports[0].value == ReferenceDecimal(text), "progress as %lf reads it");
    }

    void CheckDelay(std::wstring_view value, int32_t code) const {
        ExpectOne(code);
        const std::wstring text(value);
        if (!IsPlainAscii(text) || LongestDigitRun(text) > 9) return;
        int number = 0;
        const uint32_t expected = std::swscanf(text.c_str(), L"%d", &number) == 1 ? static_cast<uint32_t>(number) : 0u;
        FUZZ_CHECK(m_Reports[0].value == static_cast<double>(expected), "a delay as %d reads it");
    }

    void CheckVersion(std::wstring_view value, const CInstaller::Version& before) const {
        FUZZ_CHECK(m_Reports.empty(), "the version is not reported");
        const std::wstring text(value);
        if (!IsPlainAscii(text) || LongestDigitRun(text) > 9) return;
        int parts[3] = {before.major, before.minor, before.patch};
        const int read = std::swscanf(text.c_str(), L"%d.%d.%d", &parts[0], &parts[1], &parts[2]);
        const int kept[3] = {before.major, before.minor, before.patch};
        const CInstaller::Version after = m_Installer->InstallVersion();
        const int got[3] = {after.major, after.minor, after.patch};
        for (int i = 0; i < 3; ++i)
            FUZZ_CHECK(got[i] == (i < read ? parts[i] : kept[i]), "each part as %d.%d.%d reads it, the rest kept");
    }

    void CheckCodePage(std::wstring_view value) const {
        FUZZ_CHECK(m_Reports.empty(), "the code page is not reported");
        const std::wstring_view word = install::TrimSpace(value);
        if (m_Uninstaller) {
            FUZZ_CHECK(CodePage() == (word == L"UTF8" ? Utils::kCodePageUtf8 : Utils::kCodePageAnsi),
                       "the uninstaller knows UTF8 and the ANSI code page");
            return;
        }
        if (word == L"UTF8") {
            FUZZ_CHECK(CodePage() == Utils::kCodePageUtf8, "UTF8");
        } else if (word == L"ACP") {
            FUZZ_CHECK(CodePage() == Utils::kCodePageAnsi, "ACP");
        } else if (IsPlainAscii(word)) {
            const std::wstring text(word);
            wchar_t* end = nullptr;
            errno = 0;
            const long number = std::wcstol(text.c_str(), &end, 10);
            const bool fits = end != text.c_str() && errno != ERANGE && number >= INT_MIN && number <= INT_MAX;
            const uint32_t expected = fits ? static_cast<uint32_t>(static_cast<int32_t>(number)) : 0u;
            FUZZ_CHECK(CodePage() == expected, "a code page as the standard conversion reads it");
        }
    }

    void CheckAgainstKey(const std::wstring& line, int result, const CInstaller::Version& before) const {
        std::wstring_view value;
        const auto key = [&](std::wstring_view name) {
            if (!StartsWith(line, name)) return false;
            value = std::wstring_view(line).substr(name.size());
            return true;
        };
        const bool final = key(L"State=") || key(L"Error=");
        if (!final) FUZZ_CHECK(result == ParseResult::kNone, "only State= and Error= give a result");
        if (m_Uninstaller) {
            if (key(L"Progress=")) CheckProgress(value, UninstallCode::kProgress);
            else if (key(L"Error=")) {
                ExpectText(UninstallCode::kFailed, value);
                FUZZ_CHECK(result == ParseResult::kFailure, "Error= fails");
            } else if (key(L"State=")) CheckState(value, result, UninstallCode::kSucceeded, UninstallCode::kFailed);
            else if (key(L"Encode=")) CheckCodePage(value);
            else FUZZ_CHECK(m_Reports.empty(), "an unknown line says nothing");
            return;
        }
        if (key(L"Progress=")) CheckProgress(value, InstallCode::kProgress);
        else if (key(L"InstPath=")) ExpectText(PackageValueCode::kInstallPath, value);
        else if (key(L"State=")) CheckState(value, result, InstallCode::kSucceeded, InstallCode::kFailed);
        else if (key(L"InstallVersion=")) CheckVersion(value, before);
        else if (key(L"ExePath=") || key(L"StartExe=")) ExpectText(PackageValueCode::kStartExe, value);
        else if (key(L"UninstExePath=") || key(L"UninstExe=")) ExpectText(PackageValueCode::kUninstallExe, value);
        else if (key(L"UninstEp=")) ExpectText(PackageValueCode::kUninstallEp, value);
        else if (key(L"Error=")) {
            ExpectText(InstallCode::kFailed, value);
            FUZZ_CHECK(m_Reports[0].value == 1000.0, "Error= reports 1000");
            FUZZ_CHECK(result == ParseResult::kFailure, "Error= fails");
        } else if (key(L"TopShowDetention=")) CheckDelay(value, PackageValueCode::kTopShowMs);
        else if (key(L"FinsihCloseDetention=")) CheckDelay(value, PackageValueCode::kFinishCloseMs);
        else if (key(L"StartUrl=")) ExpectText(PackageValueCode::kStartUrl, value);
        else if (key(L"StartupStyle=")) {
            ExpectOne(PackageValueCode::kStartupStyle);
            const std::wstring_view style = install::TrimSpace(value);
            const double code = style == L"AutoStartup" ? 1.0 : style == L"UserStartup" ? 2.0 : 0.0;
            FUZZ_CHECK(m_Reports[0].value == code, "the startup style's code");
        } else if (key(L"Encode=")) CheckCodePage(value);
        else if (key(L"Message=")) ExpectText(PackageValueCode::kMessage, value);
        else FUZZ_CHECK(m_Reports.empty(), "an unknown line says nothing");
    }

    const bool m_Uninstaller;
    std::unique_ptr<CInstaller> m_Installer;
    std::unique_ptr<UnInstaller> m_UnInstaller;
    std::vector<Report> m_Reports;
};

// The lines of the reads, assembled without the assembler.
std::vector<std::string> ExpectedLines(const std::vector<std::string_view>& reads, bool& unterminated) {
    std::string output;
    for (const std::string_view read : reads) output.append(read.substr(0, read.find('\0')));
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t feed = output.find('\n'); feed != std::string::npos; feed = output.find('\n', start)) {
        lines.push_back(output.substr(start, std::min(feed - start, kMaxLineBytes)));
        start = feed + 1;
    }
    unterminated = start < output.size();
    if (unterminated) lines.push_back(output.substr(start, kMaxLineBytes));
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLibraryLog();
    if (size < 2) return 0;
    const bool uninstaller = (data[0] & 1) != 0;
    const uint8_t seed = data[1];
    const std::string_view output(reinterpret_cast<const char*>(data) + 2, size - 2);

    std::vector<std::string_view> reads;
    for (size_t at = 0, index = 0; at < output.size(); ++index) {
        const size_t length = std::min(ReadSize(seed, index), output.size() - at);
        reads.push_back(output.substr(at, length));
        at += length;
    }

    install::LineAssembler assembler;
    std::vector<std::string> lines;
    for (const std::string_view read : reads) assembler.Append(read.data(), read.size(), lines);
    std::string last;
    const bool tookLast = assembler.TakeUnterminated(last);
    if (tookLast) lines.push_back(last);
    FUZZ_CHECK(!assembler.TakeUnterminated(last), "the last line is taken once");

    bool unterminated = false;
    const std::vector<std::string> expected = ExpectedLines(reads, unterminated);
    FUZZ_CHECK(tookLast == unterminated, "a last line without a line feed is taken when it holds anything");
    FUZZ_CHECK(lines == expected, "the lines of the reads, each cut at kMaxLineBytes");
    for (const std::string& line : lines) {
        FUZZ_CHECK(line.size() <= kMaxLineBytes, "no line longer than kMaxLineBytes");
        FUZZ_CHECK(line.find('\0') == std::string::npos && line.find('\n') == std::string::npos,
                   "no zero byte or line feed in a line");
    }

    Runner runner(uninstaller);
    uint32_t codePage = runner.CodePage();
    int lastResult = ParseResult::kNone;
    size_t next = 0;
    const int result = install::ParseLines(lines, codePage, [&](const std::wstring& decoded) {
        FUZZ_CHECK(next < lines.size(), "one parse per line");
        FUZZ_CHECK(decoded == Utils::ToWide(lines[next++], codePage), "each line in the code page of its turn");
        const int lineResult = runner.ParseAndCheck(decoded);
        codePage = runner.CodePage();
        if (lineResult != ParseResult::kNone) lastResult = lineResult;
        return lineResult;
    });
    FUZZ_CHECK(next == lines.size(), "every line parsed");
    FUZZ_CHECK(result == lastResult, "the lines' result is the last one other than none");
    return 0;
}
