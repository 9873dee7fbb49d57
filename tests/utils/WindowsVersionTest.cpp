/*
 * Checks how Utils::WindowsVersionLabel turns a major, minor and build number plus an R2 flag into
 * a short label, using a parameterized table, and how Utils::WindowsVersionLabelOf labels the
 * outcome of the kernel version query. The table pins the boundary cases. Anything below 5.0 is
 * "XP-", 5.3 to 5.9 is "XP+", 6.4 is "8.1+" and 10.1 is "10+". Versions outside the known range,
 * such as 11.0 or 7.2, are spelled out in full. The R2 flag changes the label only for 5.2.
 */
#include "utils/WindowsVersion.h"

#include "utils/Text.h"

#include <gtest/gtest.h>

namespace {

// One table row: the inputs to WindowsVersionLabel and the exact label expected back.
struct Case {
    uint32_t major;
    uint32_t minor;
    uint32_t build;
    bool serverR2;
    const wchar_t* label;
};

class VersionLabel : public testing::TestWithParam<Case> {};

TEST_P(VersionLabel, MatchesTheTable) {
    const Case& c = GetParam();
    EXPECT_EQ(Utils::WindowsVersionLabel(c.major, c.minor, c.build, c.serverR2), c.label);
}

// The lambda names each instance, because gtest needs names that are unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, VersionLabel,
    testing::Values(Case{0, 0, 0, false, L"XP-"}, Case{3, 51, 0, false, L"XP-"}, Case{4, 9, 1381, false, L"XP-"},
                    Case{5, 0, 2195, false, L"2K"}, Case{5, 1, 2600, false, L"XP"},
                    Case{5, 2, 3790, false, L"Server 2003"}, Case{5, 2, 3790, true, L"Server 2003 R2"},
                    Case{5, 3, 0, false, L"XP+"}, Case{5, 9, 0, false, L"XP+"}, Case{6, 0, 6002, false, L"Vista"},
                    Case{6, 1, 7601, false, L"7"}, Case{6, 2, 9200, false, L"8"}, Case{6, 3, 9600, false, L"8.1"},
                    Case{6, 4, 9841, false, L"8.1+"}, Case{10, 0, 19045, false, L"10"},
                    Case{10, 0, 22631, false, L"10"}, Case{10, 1, 0, false, L"10+"},
                    Case{11, 0, 22000, false, L"11.0.22000"}, Case{7, 2, 5, false, L"7.2.5"},
                    Case{12, 1, 30000, false, L"12.1.30000"},
                    // The high bits of the build number carry flags.
                    Case{12, 1, 0xF0004E20u, false, L"12.1.20000"}),
    [](const testing::TestParamInfo<Case>& info) {
        // Only the low 16 bits of the build go into the name, so the flag bits of the last case do
        // not appear. Its name then shows the same build as its label. The "_r2" suffix keeps the
        // two 5.2.3790 rows apart.
        return std::to_string(info.param.major) + "_" + std::to_string(info.param.minor) + "_" +
               std::to_string(info.param.build & 0xFFFF) + (info.param.serverR2 ? "_r2" : "");
    });

// What the kernel's version query gave, as labelled: no library is "XP-"
// whatever the numbers, a missing function leaves the numbers at 0, and R2
// counts only for 5.2.
TEST(WindowsVersionLabelOf, FollowsTheQuery) {
    using platform::NtVersionQuery;
    // The kNoLibrary row carries real numbers so that the test shows they are ignored, not merely
    // zero.
    const struct {
        NtVersionQuery query;
        platform::NtVersionNumbers numbers;
        bool serverR2;
        const wchar_t* label;
    } cases[] = {
        {NtVersionQuery::kNoLibrary, {10, 0, 19045}, false, L"XP-"},
        {NtVersionQuery::kNoFunction, {0, 0, 0}, false, L"XP-"},
        {NtVersionQuery::kOk, {10, 0, 19045}, false, L"10"},
        {NtVersionQuery::kOk, {5, 2, 3790}, true, L"Server 2003 R2"},
        {NtVersionQuery::kOk, {6, 1, 7601}, true, L"7"},
    };
    // These rows have no gtest names, so the major.minor pair printed on failure tells which row
    // broke.
    for (const auto& item : cases)
        EXPECT_EQ(Utils::WindowsVersionLabelOf(item.query, item.numbers, item.serverR2), item.label)
            << item.numbers.major << "." << item.numbers.minor;
}

}  // namespace
