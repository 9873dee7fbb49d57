#pragma once
// printf formats that take exactly one integer, as skins and settings give
// them for a frame number or a percentage. A format from outside is read by
// ParseIntegerFormat before use and then filled by FormatInteger: it is
// never handed to a printf function, so it cannot read or write through an
// argument it was not given.
#include <optional>
#include <string>
#include <string_view>

namespace Utils {

// One conversion: "%" flags width ["." precision] ["l"] ("d" or "i").
struct IntegerConversion {
    bool leftAlign = false;  // '-'
    bool zeroPad = false;    // '0'
    bool plusSign = false;   // '+'
    bool spaceSign = false;  // ' '
    bool alternate = false;  // '#' (no effect on an integer)
    int width = 0;
    std::optional<int> precision;  // "." alone is 0
    bool longModifier = false;     // "%ld", "%li"
};

struct IntegerFormat {
    std::wstring before;  // the text before the conversion, "%%" read as "%"
    IntegerConversion conversion;
    std::wstring after;
};

// The format read, or nothing when it has no conversion, more than one, a
// conversion other than d or i (with at most one "l"), a '*', a lone '%'
// at the end, or a width or precision above maxField.
std::optional<IntegerFormat> ParseIntegerFormat(std::wstring_view format, int maxField);

// The format with value in its conversion, as printf would write it.
std::wstring FormatInteger(const IntegerFormat& format, long long value);

}  // namespace Utils
