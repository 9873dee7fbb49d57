/*
 * Readers for skin attribute values. ParseInt is the base reader; ParseLength clamps its result,
 * and ParseIntList cuts text at commas into lengths. ParseSize and ParseRect are lists of fixed
 * count. ParseInt and ParseColor trim only spaces and tabs around the value.
 */
#include "ui/toolkit/skin/ValueForms.h"

#include <algorithm>
#include <limits>

namespace toolkit {
namespace {

std::wstring_view Trim(std::wstring_view text) {
    while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
    return text;
}

// -1 marks a character that is not a hexadecimal digit.
int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

}  // namespace

std::optional<int> ParseInt(std::wstring_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == L'-' || text.front() == L'+')) {
        negative = text.front() == L'-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Digits accumulate in 64 bits and stop once past INT_MAX + 1. That one extra value is allowed
    // so that "-2147483648" can be negated to INT_MIN. "2147483648" gets through the loop but
    // fails the range check below.
    int64_t value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + (c - L'0');
        if (value > int64_t{std::numeric_limits<int>::max()} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<std::vector<int>> ParseIntList(std::wstring_view text, size_t count) {
    std::vector<int> values;
    values.reserve(count);
    while (values.size() < count) {
        const size_t comma = text.find(L',');
        const bool last = values.size() + 1 == count;
        // Every value but the last must be followed by a comma, and the last must not. So "1,2"
        // reads as a size, while "1,2,3" and "1" do not. Pieces are trimmed by ParseInt, so "1, 2"
        // also reads.
        if (last != (comma == std::wstring_view::npos)) return std::nullopt;
        const std::optional<int> value = ParseLength(text.substr(0, comma));
        if (!value) return std::nullopt;
        values.push_back(*value);
        if (!last) text.remove_prefix(comma + 1);
    }
    return values;
}

std::optional<int> ParseLength(std::wstring_view text) {
    const std::optional<int> value = ParseInt(text);
    if (!value) return std::nullopt;
    // Example: "20000" gives 16384 and "-99999" gives -16384.
    return std::clamp(*value, -kMaxSkinLength, kMaxSkinLength);
}

std::optional<Size> ParseSize(std::wstring_view text) {
    const auto values = ParseIntList(text, 2);
    if (!values) return std::nullopt;
    return Size{(*values)[0], (*values)[1]};
}

std::optional<Rect> ParseRect(std::wstring_view text) {
    const auto values = ParseIntList(text, 4);
    if (!values) return std::nullopt;
    return Rect{(*values)[0], (*values)[1], (*values)[2], (*values)[3]};
}

// This is an exact match, so "True" and " true" are false.
bool ParseBool(std::wstring_view text) { return text == L"true"; }

std::optional<uint32_t> ParseColor(std::wstring_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == L'#') {
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
        text.remove_prefix(2);
    } else {
        return std::nullopt;
    }
    if (text.size() != 8 && text.size() != 6) return std::nullopt;
    uint32_t value = 0;
    for (const wchar_t c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    // Six digits get an opaque alpha: "#336699" gives 0xFF336699. Eight digits are taken as they
    // stand.
    if (text.size() == 6) value |= 0xFF000000u;
    return value;
}

}  // namespace toolkit
