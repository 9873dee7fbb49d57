/*
 * Checks conversions between UTF-8, wide text, numbered code pages and the ANSI code page. Also
 * checks that invalid input turns into replacement characters or empty text rather than failing.
 * It then covers splitting text into lines and comparing names case-insensitively across several
 * scripts.
 */
#include "utils/Text.h"

#include <gtest/gtest.h>

namespace {

// These two characters are the expected wide text in both the UTF-8 and the code page 936 tests.
const std::wstring kChinese = L"\u4e2d\u6587";  // 中文

TEST(Text, Utf8RoundTrip) {
    const std::string utf8 = "\xE4\xB8\xAD\xE6\x96\x87 ok";
    EXPECT_EQ(Utils::Utf8ToWide(utf8), kChinese + L" ok");
    EXPECT_EQ(Utils::WideToUtf8(kChinese + L" ok"), utf8);
}

TEST(Text, CharactersOutsideTheBasicPlaneSurvive) {
    const std::string utf8 = "\xF0\x9F\x98\x80";  // U+1F600
    // The four-byte sequence must survive the round trip, whether wide text holds it as a
    // surrogate pair or as one 32-bit unit.
    EXPECT_EQ(Utils::WideToUtf8(Utils::Utf8ToWide(utf8)), utf8);
}

TEST(Text, NumericCodePage936) {
    const std::string gbk = "\xD6\xD0\xCE\xC4";  // 中文 in GBK
    EXPECT_EQ(Utils::ToWide(gbk, 936), kChinese);
    EXPECT_EQ(Utils::ToNarrow(kChinese, 936), gbk);
}

TEST(Text, InvalidUtf8BecomesReplacementCharacters) {
    // The literal is split so that "\xFF" does not absorb the "b" into a longer hex escape. The
    // byte 0xFF is never valid UTF-8, and it becomes one U+FFFD.
    const std::wstring wide = Utils::Utf8ToWide("a\xFF" "b");
    EXPECT_EQ(wide, L"a\uFFFDb");
}

TEST(Text, UnknownCodePageGivesEmptyText) {
    // An unknown code page gives empty text in both directions instead of an error.
    EXPECT_EQ(Utils::ToWide("abc", 12345), L"");
    EXPECT_EQ(Utils::ToNarrow(L"abc", 12345), "");
}

TEST(Text, EmptyStaysEmpty) {
    EXPECT_EQ(Utils::Utf8ToWide(""), L"");
    EXPECT_EQ(Utils::WideToAnsi(L""), "");
}

TEST(Text, AsciiSurvivesTheAnsiCodePage) {
    EXPECT_EQ(Utils::AnsiToWide("Notavion 1.7.9"), L"Notavion 1.7.9");
    EXPECT_EQ(Utils::WideToAnsi(L"Notavion 1.7.9"), "Notavion 1.7.9");
}

}  // namespace

namespace {

TEST(SplitLines, DropsTheCarriageReturnBeforeEachLineFeed) {
    using Lines = std::vector<std::string_view>;
    // Empty input gives no lines, and a final line feed does not add an empty last line.
    EXPECT_EQ(Utils::SplitLines(""), Lines{});
    EXPECT_EQ(Utils::SplitLines("a\nb"), (Lines{"a", "b"}));
    EXPECT_EQ(Utils::SplitLines("a\r\n\r\nb\n"), (Lines{"a", "", "b"}));
    EXPECT_EQ(Utils::SplitLines("a\rb\n"), (Lines{"a\rb"})) << "only a carriage return at the end goes";
}

TEST(EqualsIgnoringCase, FoldsTheScriptsOfNames) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool equal;
    };
    const Case cases[] = {
        {L"MainWnd.xml", L"mainWnd.xml", true},
        {L"ÉCRAN", L"écran", true},
        {L"ŁÓDŹ", L"łódź", true},
        {L"ΣΩ", L"σω", true},
        {L"ЯБЛОКО", L"яблоко", true},
        {L"安装", L"安装", true},
        {L"mainWnd.xml", L"mainWnd.xm", false},
        {L"a", L"b", false},
        {L"[", L"{", false},  // 0x5B and 0x7B are no letters
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::EqualsIgnoringCase(c.a, c.b), c.equal) << Utils::WideToUtf8(c.a) << " / " << Utils::WideToUtf8(c.b);
}

}  // namespace
