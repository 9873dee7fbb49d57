// The value forms of skin attributes: colours, lists, image values and
// text references.
#include "ui/toolkit/skin/ImageValueForm.h"
#include "ui/toolkit/skin/TextTable.h"
#include "ui/toolkit/skin/ValueForms.h"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

// "#" and "0x"/"0X" prefixes are both accepted. Six digits get an alpha of FF prepended: #FF0000
// becomes 0xFFFF0000. Surrounding blanks are trimmed.
TEST(ValueForms, ColoursInBothNotations) {
    struct Case {
        const wchar_t* text;
        std::optional<uint32_t> color;
    };
    // No prefix, 7 or 9 digits, a non-hex digit, empty text or a bare prefix all give nullopt.
    const Case cases[] = {
        {L"#FFFFFFFF", 0xFFFFFFFFu}, {L"0xFFFFFFFF", 0xFFFFFFFFu}, {L"0XFF1A1A1A", 0xFF1A1A1Au},
        {L"#00000000", 0x00000000u}, {L"#26003b76", 0x26003B76u}, {L"#FF0000", 0xFFFF0000u},
        {L" #FF1A1A1A ", 0xFF1A1A1Au}, {L"FFFFFFFF", std::nullopt}, {L"#FFFFFFF", std::nullopt},
        {L"#FFFFFFFFF", std::nullopt}, {L"#GGFFFFFF", std::nullopt}, {L"", std::nullopt}, {L"0x", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseColor(c.text), c.color) << testing::PrintToString(std::wstring(c.text));
    EXPECT_EQ(ParseColor(L"0xFFFFFFFF"), ParseColor(L"#FFFFFFFF"));
}

// ParseInt takes an optional sign and must consume the whole text.
TEST(ValueForms, NumbersAndLists) {
    EXPECT_EQ(ParseInt(L"24"), 24);
    EXPECT_EQ(ParseInt(L"-21"), -21);
    EXPECT_EQ(ParseInt(L"+7"), 7);
    // 2147483648 is one past INT32_MAX, so it is refused, while -2147483648 fits exactly.
    EXPECT_EQ(ParseInt(L"2147483648"), std::nullopt);
    EXPECT_EQ(ParseInt(L"-2147483648"), INT32_MIN);
    EXPECT_EQ(ParseInt(L"12px"), std::nullopt);
    EXPECT_EQ(ParseInt(L""), std::nullopt);
    EXPECT_EQ(ParseRect(L"0,0,0,35"), (Rect{0, 0, 0, 35}));
    EXPECT_EQ(ParseSize(L"600,400"), (Size{600, 400}));
    // A rect needs exactly four values, none of them empty.
    EXPECT_EQ(ParseRect(L"0,0,35"), std::nullopt);
    EXPECT_EQ(ParseRect(L"0,0,0,35,1"), std::nullopt);
    EXPECT_EQ(ParseRect(L"0,,0,35"), std::nullopt);
    // Only lowercase "true" reads as true. "True" and "1" read as false.
    EXPECT_TRUE(ParseBool(L"true"));
    EXPECT_FALSE(ParseBool(L"True"));
    EXPECT_FALSE(ParseBool(L"1"));
}

TEST(ValueForms, ImageValues) {
    // A value without key='...' pairs is taken whole as the file name, blanks and backslashes
    // included.
    const ImageValue bare = ParseImageValue(L"res\\mainWnd\\bg 1.png");
    EXPECT_EQ(bare.file, L"res\\mainWnd\\bg 1.png");
    EXPECT_FALSE(bare.dest.has_value());
    // Without a fade key, fade stays at 255.
    EXPECT_EQ(bare.fade, 255);

    const ImageValue full = ParseImageValue(
        L"file='res/a.png' dest='1,2,30,40' corner='4,5,6,7' mask='#FF00FF' fade='128' hole='true' xtiled='true' "
        L"ytiled='true' source='0,0,1,1'");
    EXPECT_EQ(full.file, L"res/a.png");
    EXPECT_EQ(full.dest, (Rect{1, 2, 30, 40}));
    EXPECT_EQ(full.corner, (Rect{4, 5, 6, 7}));
    EXPECT_EQ(full.mask, 0xFFFF00FFu);
    EXPECT_EQ(full.fade, 128);
    EXPECT_TRUE(full.hole);
    EXPECT_TRUE(full.xtiled);
    EXPECT_TRUE(full.ytiled);

    // Values that cannot be read leave the defaults; an unclosed quote ends
    // the list without harm.
    const ImageValue bad = ParseImageValue(L"file='x.png' fade='lots' corner='1,2' dest='oops");
    EXPECT_EQ(bad.file, L"x.png");
    EXPECT_EQ(bad.fade, 255);
    EXPECT_EQ(bad.corner, Rect{});
    EXPECT_FALSE(bad.dest.has_value());
    // A fade of 999 is refused and 255 kept, with "fade" placed before "file".
    EXPECT_EQ(ParseImageValue(L"fade='999' file='y.png'").fade, 255);
}

// The global text table is cleared before and after, as in the multi-language skin test.
TEST(TextReferences, ReplacedWhereTheTableHasTheId) {
    ClearInterfaceTextsForTesting();
    SetInterfaceText(L"104", L"磁盘空间不足");
    SetInterfaceText(L"7", L"%{104}");
    struct Case {
        const wchar_t* text;
        const wchar_t* shown;
    };
    // A token is "%{", one or more digits, then "}". Expansion is a single pass, so the "%{104}"
    // produced by id 7 stays as it is.
    const Case cases[] = {
        {L"%{104}", L"磁盘空间不足"},
        {L"a %{104} b %{104}", L"a 磁盘空间不足 b 磁盘空间不足"},
        {L"%{105}", L"%{105}"},          // no entry: left as it stands
        {L"%{7}", L"%{104}"},            // a replacement is not scanned again
        {L"%{}", L"%{}"},                // no digits: not a token
        {L"%{10a}", L"%{10a}"},
        {L"%{104", L"%{104"},
        {L"100%{104}", L"100磁盘空间不足"},
        {L"%%{104}", L"%磁盘空间不足"},
        {L"plain", L"plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandTextReferences(c.text), c.shown) << testing::PrintToString(std::wstring(c.text));
    // The lookup happens at expansion time, so a later SetInterfaceText changes what the same
    // reference shows.
    SetInterfaceText(L"104", L"later");
    EXPECT_EQ(ExpandTextReferences(L"%{104}"), L"later");
    ClearInterfaceTextsForTesting();
}

}  // namespace
}  // namespace toolkit
