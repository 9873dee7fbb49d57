/*
 * Splits a printf-style format into the text before one d or i conversion, the conversion's fields
 * and the text after, then renders a value by hand from those parts. FormatInteger takes only a
 * parsed IntegerFormat, so ParseIntegerFormat must succeed first.
 */
#include "utils/IntegerFormat.h"

#include <algorithm>

namespace Utils {
namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Digits at format[at…] as a number, nothing once it passes limit (so a
// long run of digits cannot overflow); at moves past them.
std::optional<int> ReadField(std::wstring_view format, size_t& at, int limit) {
    int number = 0;
    for (; at < format.size() && IsDigit(format[at]); ++at) {
        number = number * 10 + (format[at] - L'0');
        // The check runs after every digit, so the run stops as soon as it passes limit: with
        // limit 250, "2500" fails at its fourth digit while "250" is accepted.
        if (number > limit) return std::nullopt;
    }
    return number;
}

// The conversion at format[at…] (just after its '%'); at moves to its last
// character.
std::optional<IntegerConversion> ReadConversion(std::wstring_view format, size_t& at, int maxField) {
    IntegerConversion conversion;
    for (; at < format.size(); ++at) {
        const wchar_t c = format[at];
        // A '0' here is a flag, so every leading zero is eaten before the width: "%05d" sets
        // zeroPad and width 5.
        if (c == L'-') conversion.leftAlign = true;
        else if (c == L'0') conversion.zeroPad = true;
        else if (c == L'+') conversion.plusSign = true;
        else if (c == L' ') conversion.spaceSign = true;
        else if (c == L'#') conversion.alternate = true;
        else break;
    }
    const auto width = ReadField(format, at, maxField);
    // With no digits the width is 0; a '*' is not a digit, so it stays in place and fails the
    // final d or i check.
    if (!width) return std::nullopt;
    conversion.width = *width;
    if (at < format.size() && format[at] == L'.') {
        ++at;
        conversion.precision = ReadField(format, at, maxField);
        if (!conversion.precision) return std::nullopt;
    }
    if (at < format.size() && format[at] == L'l') {
        conversion.longModifier = true;
        ++at;
    }
    if (at >= format.size() || (format[at] != L'd' && format[at] != L'i')) return std::nullopt;
    return conversion;
}

}  // namespace

std::optional<IntegerFormat> ParseIntegerFormat(std::wstring_view format, int maxField) {
    IntegerFormat parsed;
    bool converted = false;
    for (size_t at = 0; at < format.size(); ++at) {
        // Literal text goes to before until the conversion is read and to after from then on, "%%"
        // included.
        std::wstring& text = converted ? parsed.after : parsed.before;
        if (format[at] != L'%') {
            text += format[at];
            continue;
        }
        if (++at >= format.size()) return std::nullopt;
        if (format[at] == L'%') {
            text += L'%';
            continue;
        }
        // A second conversion makes the whole format unusable.
        if (converted) return std::nullopt;
        auto conversion = ReadConversion(format, at, maxField);
        if (!conversion) return std::nullopt;
        parsed.conversion = *conversion;
        converted = true;
    }
    if (!converted) return std::nullopt;
    return parsed;
}

std::wstring FormatInteger(const IntegerFormat& format, long long value) {
    const IntegerConversion& c = format.conversion;
    // The magnitude of the most negative value does not fit its own type.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::wstring digits = std::to_wstring(magnitude);
    if (c.precision && static_cast<size_t>(*c.precision) > digits.size())
        digits.insert(0, static_cast<size_t>(*c.precision) - digits.size(), L'0');
    // As printf does, a zero precision with value 0 prints no digits.
    if (c.precision && *c.precision == 0 && value == 0) digits.clear();
    const std::wstring sign = value < 0 ? L"-" : c.plusSign ? L"+" : c.spaceSign ? L" " : L"";
    std::wstring field = sign + digits;
    const size_t wanted = static_cast<size_t>(std::max(c.width, 0));
    // Example: -5 with "%6.3d" becomes "005", then "-005", then gets two spaces on the left. With
    // "%05d" the zeros go after the sign, giving "-0005"; any precision turns zero padding into
    // spaces.
    if (field.size() < wanted) {
        const size_t pad = wanted - field.size();
        if (c.leftAlign) field.append(pad, L' ');
        else if (c.zeroPad && !c.precision) field.insert(sign.size(), pad, L'0');
        else field.insert(0, pad, L' ');
    }
    return format.before + field + format.after;
}

}  // namespace Utils
