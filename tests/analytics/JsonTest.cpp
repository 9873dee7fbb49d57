// The JSON forms of property values and objects.
#include "analytics/sdk/ObjectNode.h"
#include "analytics/sdk/PropertiesNode.h"
#include "platform/Time.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using utils::PropertyValue;

// Starts from an empty string, so the result is exactly the JSON the value appends.
std::string Json(const PropertyValue& value) {
    std::string out;
    value.AppendJson(out);
    return out;
}

struct NumberCase {
    double value;
    const char* json;
};

class JsonNumber : public testing::TestWithParam<NumberCase> {};

// Six significant digits in the %g manner: 123456 stays fixed, but 100000000 has exponent 8 and
// becomes 1e+08. 2000001 needs seven digits, rounds to 2.00000e+06 and drops its trailing zeros to
// 2e+06.
TEST_P(JsonNumber, SixSignificantDigits) { EXPECT_EQ(Json(PropertyValue::Number(GetParam().value)), GetParam().json); }

INSTANTIATE_TEST_SUITE_P(Table, JsonNumber,
                         testing::Values(NumberCase{0.1, "0.1"}, NumberCase{2.0 / 3.0, "0.666667"},
                                         NumberCase{100000000.0, "1e+08"}, NumberCase{2000001.0, "2e+06"},
                                         NumberCase{3.5, "3.5"}, NumberCase{-0.25, "-0.25"}, NumberCase{0.0, "0"},
                                         NumberCase{123456.0, "123456"}, NumberCase{1e-7, "1e-07"},
                                         // JSON has no such numbers: null keeps the record valid.
                                         NumberCase{std::nan(""), "null"},
                                         NumberCase{-std::numeric_limits<double>::infinity(), "null"}));

TEST(JsonValue, IntIsWrittenInFull) {
    EXPECT_EQ(Json(PropertyValue::Int(100000000)), "100000000");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the integer must be written
    // without passing through the number form.
    EXPECT_EQ(Json(PropertyValue::Int(-9007199254740993LL)), "-9007199254740993");
}

TEST(JsonValue, StringEscapesWithoutUnicodeEscapes) {
    EXPECT_EQ(Json(PropertyValue::String("a\b\t\n\f\r\"\\z")), R"("a\b\t\n\f\r\"\\z")");
    EXPECT_EQ(Json(PropertyValue::String("\xE4\xB8\xAD/\x01")), "\"\xE4\xB8\xAD/\x01\"");
}

TEST(JsonValue, ListBoolAndEmptyObject) {
    EXPECT_EQ(Json(PropertyValue::List({"a", "b\"c"})), R"(["a","b\"c"])");
    EXPECT_EQ(Json(PropertyValue::List({})), "[]");
    EXPECT_EQ(Json(PropertyValue::Bool(true)), "true");
    EXPECT_EQ(Json(PropertyValue::Bool(false)), "false");
    EXPECT_EQ(Json(PropertyValue::Object(utils::ObjectNode())), "{}");
}

// The moment in the local time of a pinned zone: 2024-01-02 03:04:05 UTC is
// 11:04:05 eight hours east of it.
TEST(JsonValue, DateTimeInLocalTimeWithMilliseconds) {
    // CST-8 is a POSIX rule for eight hours east of UTC. The rule is cleared before the check so
    // it cannot carry into other tests.
    platform::SetTimeZoneRule(L"CST-8");
    // The second argument is milliseconds: 7 is written as .007.
    const std::string text = Json(PropertyValue::DateTime(1704164645, 7));
    platform::SetTimeZoneRule(L"");
    EXPECT_EQ(text, "\"2024-01-02 11:04:05.007\"");
}

TEST(JsonValue, DateTimeBeyondAnyCalendarIsZero) {
    // Beyond the last year Windows can convert: every field 0, and no
    // overflow on the way.
    const platform::LocalTime local = platform::ToLocalTime(int64_t{67800000000000000});
    EXPECT_EQ(local.year, 0);
    EXPECT_EQ(local.month, 0);
    EXPECT_EQ(Json(PropertyValue::DateTime(67800000000000000, 0)), "\"0000-00-00 00:00:00.000\"");
}

// Bytewise order puts "$" (0x24) before "U" (0x55), "_" (0x5F), "d" and "t".
TEST(ObjectNode, KeysInByteOrderWithoutSpaces) {
    utils::ObjectNode object;
    object.SetValue("type", PropertyValue::String("track"));
    object.SetValue("_track_id", PropertyValue::Int(5));
    object.SetValue("Upper", PropertyValue::Int(1));
    object.SetValue("$lib", PropertyValue::String("cpp"));
    object.SetValue("distinct_id", PropertyValue::String("x"));
    EXPECT_EQ(object.ToJson(), R"({"$lib":"cpp","Upper":1,"_track_id":5,"distinct_id":"x","type":"track"})");
}

TEST(ObjectNode, SettingAKeyAgainReplacesItAndObjectsNest) {
    utils::ObjectNode inner;
    inner.SetValue("$lib", PropertyValue::String("cpp"));
    utils::ObjectNode outer;
    outer.SetValue("a", PropertyValue::Int(1));
    outer.SetValue("a", PropertyValue::Int(2));
    // The inner object is stored by value: the later change to inner shows in neither outer nor
    // its copy.
    outer.SetObject("lib", inner);
    EXPECT_EQ(outer.ToJson(), R"({"a":2,"lib":{"$lib":"cpp"}})");
    utils::ObjectNode copy = outer;  // a deep copy
    inner.SetValue("$lib", PropertyValue::String("changed"));
    EXPECT_EQ(copy.ToJson(), R"({"a":2,"lib":{"$lib":"cpp"}})");
}

// A nested object is refused, so the node stays empty.
TEST(PropertiesNode, NeverHoldsNestedObjects) {
    cv_analytics::PropertiesNode properties;
    properties.SetObject("nested", utils::ObjectNode());
    EXPECT_TRUE(properties.Empty());
}

TEST(PropertiesNode, SettersStoreTheirKinds) {
    cv_analytics::PropertiesNode properties;
    EXPECT_TRUE(properties.SetString("s", "text"));
    // An integer argument keeps the kInt kind, while 3.0 below is stored as kNumber.
    properties.SetNumber("i", 3);
    properties.SetNumber("n", 3.0);
    properties.SetBool("b", true);
    properties.SetList("l", {"x"});
    properties.SetDateTime("d", 0, 1);
    EXPECT_EQ(properties.Find("i")->GetKind(), PropertyValue::Kind::kInt);
    EXPECT_EQ(properties.Find("n")->GetKind(), PropertyValue::Kind::kNumber);
    EXPECT_EQ(properties.Find("d")->GetKind(), PropertyValue::Kind::kDateTime);
    EXPECT_EQ(properties.Find("l")->GetKind(), PropertyValue::Kind::kList);
    cv_analytics::PropertiesNode other;
    other.SetNumber("i", 9);
    other.SetBool("new", false);
    // Merge overwrites "i" with 9 and adds "new": six keys plus one gives seven.
    properties.Merge(other);
    EXPECT_EQ(properties.Find("i")->GetInt(), 9);
    EXPECT_NE(properties.Find("new"), nullptr);
    EXPECT_EQ(properties.Size(), 7u);
    properties.Clear();
    EXPECT_TRUE(properties.Empty());
}

}  // namespace
