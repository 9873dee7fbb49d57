/*
 * Implements the assembly of raw bytes into lines and the helpers the runners' parsers use on
 * them. Reads go through LineAssembler, ParseLines then decodes each finished line with the code
 * page it reads through a reference, and a runner's parse splits, matches keys and scans values
 * with the functions below. The number readers check the accepted form character by character
 * before any conversion.
 */
#include "install/ReportLines.h"

#include "utils/Text.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>

namespace install {

namespace {

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f'; }

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

std::wstring_view SkipLeadingSpace(std::wstring_view text) {
    size_t start = 0;
    while (start < text.size() && IsSpace(text[start])) ++start;
    return text.substr(start);
}

// The longest prefix of text that "%lf" would take as a plain decimal
// number (no "inf", "nan" or hexadecimal forms); empty when there is none.
std::string DecimalPrefix(std::wstring_view text) {
    std::string number;
    size_t i = 0;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) number.push_back(static_cast<char>(text[i++]));
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) number.push_back(static_cast<char>(text[i++])), ++digits;
    if (i < text.size() && text[i] == L'.') {
        number.push_back('.');
        ++i;
        while (i < text.size() && IsDigit(text[i])) number.push_back(static_cast<char>(text[i++])), ++digits;
    }
    // No digit at all, as in "." or "-", gives no number, while ".5" and "5." both count.
    if (digits == 0) return {};
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == L'+' || text[j] == L'-')) exponent.push_back(static_cast<char>(text[j++]));
        const size_t before = exponent.size();
        while (j < text.size() && IsDigit(text[j])) exponent.push_back(static_cast<char>(text[j++]));
        // "1e" or "1e+" keeps just "1", since an exponent without digits is not part of the
        // number.
        if (exponent.size() > before) number += exponent;
    }
    return number;
}

}  // namespace

void LineAssembler::Append(const char* data, size_t size, std::vector<std::string>& lines) {
    std::string_view bytes(data, size);
    const size_t zero = bytes.find('\0');
    // Everything after a zero byte in this read is dropped, a line feed included, so the line in
    // progress continues with the next read.
    if (zero != std::string_view::npos) bytes = bytes.substr(0, zero);
    while (!bytes.empty()) {
        const size_t feed = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, feed);
        if (!m_Overlong) {
            // m_Line never grows past kMaxLineBytes, so room cannot underflow; an 8200-byte line
            // keeps its first 8192 bytes and stays overlong until its line feed.
            const size_t room = kMaxLineBytes - m_Line.size();
            m_Line.append(piece.substr(0, room));
            m_Overlong = piece.size() > room;
        }
        if (feed == std::string_view::npos) break;
        lines.push_back(std::move(m_Line));
        m_Line.clear();
        m_Overlong = false;
        bytes.remove_prefix(feed + 1);
    }
}

bool LineAssembler::TakeUnterminated(std::string& line) {
    // An empty pending line gives nothing, so output that ends in a line feed yields no extra
    // empty line; an overlong line comes back cut.
    if (m_Line.empty()) return false;
    line = std::move(m_Line);
    m_Line.clear();
    m_Overlong = false;
    return true;
}

int ParseLines(const std::vector<std::string>& lines, const uint32_t& codePage,
               const std::function<int(const std::wstring&)>& parse) {
    int result = 0;
    for (const std::string& line : lines) {
        // codePage is read again for each line, so an Encode= line changes the decoding of the
        // very next line in the same batch; with Success then Fail, the failure is returned.
        const int lineResult = parse(Utils::ToWide(line, codePage));
        if (lineResult != 0) result = lineResult;
    }
    return result;
}

std::vector<std::wstring_view> SplitReportLines(std::wstring_view text) {
    std::vector<std::wstring_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        // A trailing line feed adds no empty line: "a" plus a line feed gives one line, while "a",
        // two line feeds and "b" give "a", an empty line and "b".
        start = end + 1;
    }
    return lines;
}

bool MatchKey(std::wstring_view line, std::wstring_view key, std::wstring_view& value) {
    // substr stops at the line's end, so a line shorter than key compares unequal instead of
    // reading past it.
    if (line.substr(0, key.size()) != key) return false;
    value = line.substr(key.size());
    return true;
}

std::wstring ValueText(std::wstring_view value) { return std::wstring(value.substr(0, kMaxValueChars)); }

std::wstring_view TrimSpace(std::wstring_view value) {
    value = SkipLeadingSpace(value);
    while (!value.empty() && IsSpace(value.back())) value.remove_suffix(1);
    return value;
}

double ScanDecimal(std::wstring_view value) {
    const std::string number = DecimalPrefix(SkipLeadingSpace(value));
    if (number.empty()) return 0.0;
    // strtod in the "C" locale reads exactly this form; the program never
    // changes its locale, so the decimal point is '.'.
    const double parsed = std::strtod(number.c_str(), nullptr);
    // A value such as 1e999 becomes infinity and so reads as 0.0.
    return std::isfinite(parsed) ? parsed : 0.0;
}

namespace {

// Leading white space, an optional sign and a run of digits at the start of
// text, as the C library's integer readers take them; false when no digit
// follows. On success text is left after the digits.
bool ScanSignedDigits(std::wstring_view& text, bool& negative, std::wstring_view& digits) {
    std::wstring_view rest = SkipLeadingSpace(text);
    negative = false;
    if (!rest.empty() && (rest.front() == L'+' || rest.front() == L'-')) {
        negative = rest.front() == L'-';
        rest.remove_prefix(1);
    }
    size_t count = 0;
    while (count < rest.size() && IsDigit(rest[count])) ++count;
    if (count == 0) return false;
    digits = rest.substr(0, count);
    // text is assigned only here, so it stays untouched when no digit is found.
    text = rest.substr(count);
    return true;
}

}  // namespace

bool ScanInt(std::wstring_view& text, uint32_t& bits) {
    bool negative = false;
    std::wstring_view digits;
    if (!ScanSignedDigits(text, negative, digits)) return false;
    bits = 0;
    for (const wchar_t digit : digits) bits = bits * 10u + static_cast<uint32_t>(digit - L'0');
    // The arithmetic wraps modulo 2^32: "-1" gives 4294967295 and "4294967296" gives 0.
    if (negative) bits = 0u - bits;
    return true;
}

uint32_t ScanInt32Bits(std::wstring_view value) {
    uint32_t bits = 0;
    return ScanInt(value, bits) ? bits : 0;
}

uint32_t ScanCodePageNumber(std::wstring_view value) {
    bool negative = false;
    std::wstring_view digits;
    if (!ScanSignedDigits(value, negative, digits)) return 0;
    int64_t number = 0;
    for (const wchar_t digit : digits) {
        number = number * 10 + (digit - L'0');
        // The bound is INT32_MAX plus one so that "-2147483648" still fits, and stopping early
        // keeps a long run of digits from overflowing number.
        if (number > int64_t{INT32_MAX} + 1) return 0;  // out of range
    }
    if (negative) number = -number;
    // Only a positive 2147483648 is caught here; "-2147483648" becomes the pattern 2147483648, and
    // "65001" stays 65001.
    if (number > INT32_MAX) return 0;
    return static_cast<uint32_t>(static_cast<int32_t>(number));
}

}  // namespace install
