/*
 * Checks the parser and filler for a format text with exactly one integer conversion. An accepted
 * format gives the same text printf would give for one long long. Anything else is refused with
 * nullopt. The literal pieces around the conversion, and its flags, width and precision, are kept
 * as separate parsed fields. The parser takes a cap on width and precision, which is 100 unless a
 * test passes another.
 */
#include "utils/IntegerFormat.h"

#include "utils/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

// Parses and then fills, so a refused format comes back as nullopt and cannot be confused with a
// format that fills to empty text.
std::optional<std::wstring> Filled(const std::wstring& format, long long value, int maxField = 100) {
    const auto parsed = Utils::ParseIntegerFormat(format, maxField);
    if (!parsed) return std::nullopt;
    return Utils::FormatInteger(*parsed, value);
}

TEST(IntegerFormat, OneIntegerConversionIsFilledAsPrintfWouldFillIt) {
    struct Case {
        const wchar_t* format;
        long long value;
        const wchar_t* text;
    };
    // A null text in the last case stands for 99 spaces and then "1": %100d pads to width 100, so
    // a cap of 100 is inclusive. In "%08.3d" a precision turns the zero flag off, as in printf, so
    // the padding is spaces; a precision of zero with the value zero prints no digits.
    const Case cases[] = {
        {L"%d", 42, L"42"},
        {L"%i%%", 3, L"3%"},
        {L"100%% = %d", 7, L"100% = 7"},
        {L"%5d|", -5, L"   -5|"},
        {L"%-5d|", 5, L"5    |"},
        {L"%05d", -42, L"-0042"},
        {L"%+d", 3, L"+3"},
        {L"% d", 3, L" 3"},
        {L"%+ d", 3, L"+3"},
        {L"%.3d", 7, L"007"},
        {L"%08.3d", 7, L"     007"},
        {L"%.d", 0, L""},
        {L"%.0d", 0, L""},
        {L"%#d", 9, L"9"},
        {L"%ld", 9, L"9"},
        {L"%d", LLONG_MIN, L"-9223372036854775808"},
        {L"%100d", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utils::WideToUtf8(c.format));
        const auto text = Filled(c.format, c.value);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.text ? std::wstring(c.text) : std::wstring(99, L' ') + L"1");
    }
}

TEST(IntegerFormat, AnythingButExactlyOneIntegerConversionIsRefused) {
    // Only the single l modifier is accepted, so %lld and %hd are refused. %101d and %.101d pass
    // the cap of 100, and "%1%d" puts a width on a %% escape. "%-+ #0" and "%." end before any
    // conversion letter.
    const wchar_t* const refused[] = {
        L"",          L"plain",    L"%",      L"%d %",    L"%d%d",   L"%s",     L"%n",    L"%x",
        L"%*d",       L"%.*d",     L"%lld",   L"%hd",     L"%101d",  L"%.101d", L"%1%d",  L"%99999999999999999999d",
        L"%-+ #0",    L"%l",       L"%.",
    };
    for (const wchar_t* format : refused) {
        SCOPED_TRACE(Utils::WideToUtf8(format));
        EXPECT_EQ(Utils::ParseIntegerFormat(format, 100), std::nullopt);
    }
    // A zero inside the text is text, not an end.
    const std::wstring withZero(L"%d\0%n", 5);
    EXPECT_EQ(Utils::ParseIntegerFormat(withZero, 100), std::nullopt);
}

TEST(IntegerFormat, ThePiecesAroundTheConversionAndItsPartsAreKept) {
    // With a cap of 10, the width 8 is accepted. Each %% outside the conversion becomes one % in
    // before or after.
    const auto parsed = Utils::ParseIntegerFormat(L"a%%b%-+08.3ldc%%", 10);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->before, L"a%b");
    EXPECT_EQ(parsed->after, L"c%");
    const Utils::IntegerConversion& c = parsed->conversion;
    EXPECT_TRUE(c.leftAlign && c.plusSign && c.zeroPad && c.longModifier);
    EXPECT_FALSE(c.spaceSign || c.alternate);
    EXPECT_EQ(c.width, 8);
    EXPECT_EQ(c.precision, 3);
    // The cap is inclusive: width 10 passes at cap 10, and 11 is refused.
    EXPECT_EQ(Utils::ParseIntegerFormat(L"%10d", 10)->conversion.width, 10);
    EXPECT_EQ(Utils::ParseIntegerFormat(L"%11d", 10), std::nullopt);
}

}  // namespace
