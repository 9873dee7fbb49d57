// The skin's shadow attributes: which ones are read, in what order, and how
// their values are understood.
#include "ui/toolkit/shadow/ShadowAttributes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using toolkit::ShadowSettings;

// A root element's attributes.
toolkit::AttributeGetter Element(std::map<std::wstring, std::wstring> attributes) {
    // The lambda owns its copy of the map, so the getter stays valid after the caller's map is
    // gone. A name not in the map gives nullopt, which lets the code under test tell an absent
    // attribute from one set to an empty string. Names are matched exactly, letter case included.
    return [attributes = std::move(attributes)](std::wstring_view name) -> std::optional<std::wstring> {
        const auto found = attributes.find(std::wstring(name));
        if (found == attributes.end()) return std::nullopt;
        return found->second;
    };
}

// Writes down every call, as the shadow window would receive them.
class RecordingTarget final : public toolkit::ShadowAttributeTarget {
public:
    // One text per call, in the order received. Tests compare the whole vector, so a missing,
    // extra or reordered call fails.
    std::vector<std::wstring> calls;
    // SetShadowImage returns this value, so a test can make the image fail to load.
    bool imageLoads = true;

    void AttachShadow() override { calls.push_back(L"attach"); }
    bool SetShadowImage(const toolkit::ShadowImage& image) override {
        // Recorded as "image <name> <corners> <hole offset>", for example "image
        // res\common\shadow.png 8,9,10,11 1,2,3,4".
        const auto& c = image.corners;
        const auto& h = image.holeOffset;
        calls.push_back(L"image " + image.name + L" " + Join({c.left, c.top, c.right, c.bottom}) + L" " +
                        Join({h.left, h.top, h.right, h.bottom}));
        return imageLoads;
    }
    bool SetShadowSize(int size) override { return Record(L"size", {size}); }
    bool SetShadowSharpness(int sharpness) override { return Record(L"sharpness", {sharpness}); }
    bool SetShadowDarkness(int darkness) override { return Record(L"darkness", {darkness}); }
    bool SetShadowOffset(int x, int y) override { return Record(L"position", {x, y}); }
    // The colour is written in decimal, so expectations build it with std::to_wstring of the hex
    // value.
    bool SetShadowColor(uint32_t color) override {
        calls.push_back(L"colour " + std::to_wstring(color));
        return true;
    }

private:
    // Puts a comma between numbers and none before the first: {1, 1} gives "1,1", and an empty
    // list gives "".
    static std::wstring Join(std::initializer_list<int> numbers) {
        std::wstring text;
        for (int n : numbers) text += (text.empty() ? L"" : L",") + std::to_wstring(n);
        return text;
    }
    // Gives "size 6" or "position 1,1". It always returns true, so every setter call counts as
    // accepted.
    bool Record(const wchar_t* what, std::initializer_list<int> numbers) {
        calls.push_back(std::wstring(what) + L" " + Join(numbers));
        return true;
    }
};

// Five value attributes and no "shadowimage", so with "showshadow" on, the target gets attach plus
// five setter calls.
const std::map<std::wstring, std::wstring> kMainWindow = {
    {L"showshadow", L"true"},       {L"shadowsize", L"6"},         {L"shadowsharpness", L"10"},
    {L"shadowdarkness", L"20"},     {L"shadowposition", L"1,1"},   {L"shadowcolor", L"#26003B76"},
};

// A std::map hands its attributes out in key order, which differs from the call order expected
// here. The calls must come as attach, image, size, sharpness, darkness, position, colour.
TEST(ApplyShadowAttributes, CallsInTheOrderTheyApplyWhateverTheElementOrder) {
    auto attributes = kMainWindow;
    attributes[L"shadowimage"] = L"res\\common\\shadow.png";
    attributes[L"shadowcorner"] = L"8,9,10,11";
    attributes[L"shadowholeoffset"] = L"1,2,3,4";
    RecordingTarget target;
    EXPECT_TRUE(toolkit::ApplyShadowAttributes(Element(attributes), target));
    // "#26003B76" reaches the target as 0x26003B76, with its bytes in the same order.
    EXPECT_EQ(target.calls, (std::vector<std::wstring>{L"attach", L"image res\\common\\shadow.png 8,9,10,11 1,2,3,4",
                                                        L"size 6", L"sharpness 10", L"darkness 20", L"position 1,1",
                                                        L"colour " + std::to_wstring(0x26003B76u)}));
}

// "shadowcorner" alone produces no image call, and attributes that are not present produce no call
// at all.
TEST(ApplyShadowAttributes, NoImageWithoutShadowImageAndNothingForAbsentAttributes) {
    RecordingTarget target;
    EXPECT_TRUE(toolkit::ApplyShadowAttributes(
        Element({{L"showshadow", L"true"}, {L"shadowcorner", L"1,1,1,1"}, {L"shadowdarkness", L"10"}}), target));
    EXPECT_EQ(target.calls, (std::vector<std::wstring>{L"attach", L"darkness 10"}));
}

TEST(ApplyShadowAttributes, ShowShadowIsTrueInAnyLetterCaseAndNothingElse) {
    // Only the four letters of "true", in any case, turn the shadow on. Other words that often
    // mean true, spaces, an empty value or no attribute all leave it off.
    const struct {
        std::optional<std::wstring> value;
        bool enabled;
    } cases[] = {
        {L"true", true}, {L"TRUE", true}, {L"True", true}, {L"tRuE", true},
        {L"yes", false}, {L"1", false},   {L"", false},    {L" true", false},
        {L"true ", false}, {L"truee", false}, {std::nullopt, false},
    };
    for (const auto& item : cases) {
        // Each case starts from the main window's attributes, so an enabled case records six
        // calls.
        auto attributes = kMainWindow;
        if (item.value) {
            attributes[L"showshadow"] = *item.value;
        } else {
            attributes.erase(L"showshadow");
        }
        RecordingTarget target;
        // value_or names the absent case in the failure message.
        EXPECT_EQ(toolkit::ApplyShadowAttributes(Element(attributes), target), item.enabled) << item.value.value_or(L"(absent)").c_str();
        // Disabled: not even the other attributes are read.
        EXPECT_EQ(target.calls.size(), item.enabled ? 6u : 0u);
    }
}

TEST(ApplyShadowAttributes, TheSkinsValuesLandInTheSettings) {
    // ShadowSettings is itself used as the target here, so the parsed values can be read back.
    ShadowSettings settings;
    EXPECT_TRUE(toolkit::ApplyShadowAttributes(Element(kMainWindow), settings));
    EXPECT_EQ(settings.Size(), 6);
    EXPECT_EQ(settings.Sharpness(), 10);
    EXPECT_EQ(settings.Darkness(), 20);
    EXPECT_EQ(settings.XOffset(), 1);
    EXPECT_EQ(settings.YOffset(), 1);
    // A Windows colour value: red is the lowest byte.
    EXPECT_EQ(settings.Color() & 0xFF, 0x76u);
    // Green is the second byte (0x3B) and blue the third (0x00). The top byte 0x26 is not checked.
    EXPECT_EQ((settings.Color() >> 8) & 0xFF, 0x3Bu);
    EXPECT_EQ((settings.Color() >> 16) & 0xFF, 0x00u);
    EXPECT_FALSE(settings.Image().has_value());
}

// An element with "showshadow" and one other attribute whose value is out of
// range or unreadable: every setting keeps its default.
TEST(ApplyShadowAttributes, OutOfRangeAndMalformedValuesKeepTheDefault) {
    const ShadowSettings defaults;
    // Each case sets one attribute to a value that is rejected. These include sharpness 25 and -1,
    // size 21 and -21, darkness 256, an offset part of 21 or -21, stray spaces or letters, hex or
    // exponent forms, a wrong count in a list, and malformed colours.
    const struct {
        const wchar_t* name;
        const wchar_t* value;
    } cases[] = {
        {L"shadowsharpness", L"25"}, {L"shadowsharpness", L"-1"}, {L"shadowsize", L"-21"},   {L"shadowsize", L"21"},
        {L"shadowdarkness", L"256"}, {L"shadowposition", L"21,1"}, {L"shadowposition", L"1,-21"},
        {L"shadowsize", L""},        {L"shadowsize", L"6px"},     {L"shadowsize", L"x6"},    {L"shadowsize", L"+"},
        {L"shadowsize", L"99999999999999999999"}, {L"shadowsize", L"4294967302"},  // 2^32 + 6 must not wrap to 6
        {L"shadowsize", L" 6"},      {L"shadowsharpness", L"0x5"}, {L"shadowdarkness", L"1e2"},
        {L"shadowposition", L"1"},   {L"shadowposition", L"1,"},  {L"shadowposition", L"1,,1"}, {L"shadowposition", L"1,1,1"},
        {L"shadowposition", L"1, 1"}, {L"shadowposition", L""},   {L"shadowposition", L"a,b"},
        {L"shadowcolor", L""},       {L"shadowcolor", L"#"},      {L"shadowcolor", L"#12345G"}, {L"shadowcolor", L"#123456789"},
        {L"shadowcolor", L"##10"},   {L"shadowcolor", L"-1"},     {L"shadowcolor", L"#FF FF"},
    };
    for (const auto& item : cases) {
        ShadowSettings settings;
        // The call still returns true: a bad value is skipped and does not switch the shadow off.
        EXPECT_TRUE(toolkit::ApplyShadowAttributes(Element({{L"showshadow", L"true"}, {item.name, item.value}}), settings));
        EXPECT_EQ(settings.Size(), defaults.Size()) << item.name << L"=" << item.value;
        EXPECT_EQ(settings.Sharpness(), defaults.Sharpness()) << item.name << L"=" << item.value;
        EXPECT_EQ(settings.Darkness(), defaults.Darkness()) << item.name << L"=" << item.value;
        EXPECT_EQ(settings.XOffset(), defaults.XOffset()) << item.name << L"=" << item.value;
        EXPECT_EQ(settings.YOffset(), defaults.YOffset()) << item.name << L"=" << item.value;
        EXPECT_EQ(settings.Color(), defaults.Color()) << item.name << L"=" << item.value;
    }
}

// The parser accepts a leading "+" and leading zeros, and reads the whole int range. 2147483648,
// one past the largest int, gives nullopt, and so does a sign with no digits.
TEST(ParseShadowInteger, ReadsSignedDecimals) {
    EXPECT_EQ(toolkit::ParseShadowInteger(L"6"), 6);
    EXPECT_EQ(toolkit::ParseShadowInteger(L"-20"), -20);
    EXPECT_EQ(toolkit::ParseShadowInteger(L"+3"), 3);
    EXPECT_EQ(toolkit::ParseShadowInteger(L"007"), 7);
    EXPECT_EQ(toolkit::ParseShadowInteger(L"2147483647"), 2147483647);
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    EXPECT_EQ(toolkit::ParseShadowInteger(L"-2147483648"), -2147483647 - 1);
    EXPECT_EQ(toolkit::ParseShadowInteger(L"2147483648"), std::nullopt);
    EXPECT_EQ(toolkit::ParseShadowInteger(L"-"), std::nullopt);
}

// The second argument is how many numbers are required. Both "," and ";" separate numbers, and a
// list with too few numbers gives nullopt.
TEST(ParseShadowIntegerList, TakesExactlyOneSeparatorAfterEachNumber) {
    EXPECT_EQ(toolkit::ParseShadowIntegerList(L"1,1", 2), (std::vector<int>{1, 1}));
    EXPECT_EQ(toolkit::ParseShadowIntegerList(L"-20;20", 2), (std::vector<int>{-20, 20}));
    EXPECT_EQ(toolkit::ParseShadowIntegerList(L"1,-2,+3,4", 4), (std::vector<int>{1, -2, 3, 4}));
    EXPECT_EQ(toolkit::ParseShadowIntegerList(L"1-2", 2), std::nullopt);  // "-" starts a number
    EXPECT_EQ(toolkit::ParseShadowIntegerList(L"1,2,3", 4), std::nullopt);
}

// A "#" or "0x" prefix is optional, and fewer than eight hex digits are accepted ("#FF" gives
// 0xFF). A prefix with no digits gives nullopt, and so does a nine-digit value too big for 32
// bits.
TEST(ParseShadowColor, ReadsHexWithOptionalHashAsAWindowsColour) {
    const struct {
        const wchar_t* text;
        std::optional<uint32_t> value;
    } cases[] = {
        {L"#26003B76", 0x26003B76u}, {L"26003B76", 0x26003B76u}, {L"#FFEDF0F4", 0xFFEDF0F4u},
        {L"#ffedf0f4", 0xFFEDF0F4u}, {L"0x00FF00", 0x00FF00u},   {L"#FF", 0xFFu},
        {L"", std::nullopt},         {L"#", std::nullopt},       {L"0x", std::nullopt},
        {L"#1FFFFFFFF", std::nullopt},
    };
    // The message names the text that failed.
    for (const auto& item : cases) EXPECT_EQ(toolkit::ParseShadowColor(item.text), item.value) << item.text;

    // The installed-path tip's colour: red F4, green F0, blue ED.
    const uint32_t tip = *toolkit::ParseShadowColor(L"#FFEDF0F4");
    // Red is in the lowest byte, so it comes from the last two hex digits of "#FFEDF0F4", which
    // are F4.
    EXPECT_EQ(tip & 0xFF, 0xF4u);
    EXPECT_EQ((tip >> 8) & 0xFF, 0xF0u);
    EXPECT_EQ((tip >> 16) & 0xFF, 0xEDu);
}

}  // namespace
