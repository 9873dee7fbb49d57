// The installing page's figures: the percentages of the download and of
// the package's reports, and the label's text, including formats from a
// skin that would misuse the formatter.
#include "ui/windows/ProgressText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include <string>
#include <vector>

namespace {

constexpr double kDefaultScale = 0.7;

TEST(ProgressFigures, DownloadFillsItsShareOfTheBar) {
    EXPECT_EQ(Progress::DownloadPercent(0.5, kDefaultScale), 35);
    EXPECT_EQ(Progress::DownloadPercent(0.0, kDefaultScale), 0);
    EXPECT_EQ(Progress::DownloadPercent(1.0, kDefaultScale), 70);
    // What is shown stays within a percentage, whatever the value.
    EXPECT_EQ(Progress::DownloadPercent(1.5, kDefaultScale), 100);
    EXPECT_EQ(Progress::DownloadPercent(1e300, kDefaultScale), 100);
    EXPECT_EQ(Progress::DownloadPercent(-0.5, kDefaultScale), 0);
    EXPECT_EQ(Progress::DownloadPercent(std::nan(""), kDefaultScale), 0);
}

TEST(ProgressFigures, EveryPackageReportMovesTheBarOnUntilThePackageReportsMore) {
    // Eight reports of 0.0: 74, 78 (78.999… truncated), 83, 88, 92, 97,
    // then 98 while the package reports no more.
    const std::vector<int> expected = {74, 78, 83, 88, 92, 97, 98, 98};
    double shown = 0.0;
    std::vector<int> percents;
    for (size_t i = 0; i < expected.size(); ++i) {
        shown = Progress::AdvanceInstallFraction(shown, 0.0);
        percents.push_back(Progress::InstallPercent(shown, kDefaultScale));
    }
    EXPECT_EQ(percents, expected);
    // The package's own figure wins when it is higher, up to all of it.
    shown = Progress::AdvanceInstallFraction(shown, 0.99);
    EXPECT_EQ(Progress::InstallPercent(shown, kDefaultScale), 99);
    for (const double percentage : {12.5, 30.0, 1e300}) {
        EXPECT_EQ(Progress::AdvanceInstallFraction(0.0, percentage), 1.0) << percentage;
        EXPECT_EQ(Progress::InstallPercent(Progress::AdvanceInstallFraction(0.0, percentage), kDefaultScale), 100);
    }
    EXPECT_DOUBLE_EQ(Progress::AdvanceInstallFraction(0.5, std::nan("")), 0.65);
}

TEST(ProgressLabel, BuiltInTextsFollowTheDownloadsDuration) {
    EXPECT_EQ(Progress::LabelText(L"", false, 35), L"正在安装中:35%，请稍候...");
    EXPECT_EQ(Progress::LabelText(L"", true, 35), L"正在安装中:35%，请耐心等待...");
}

TEST(ProgressLabel, ASkinsOwnFormatIsUsedOnlyWhenItTakesExactlyOneInteger) {
    struct Case {
        const wchar_t* format;
        const wchar_t* text;  // for 42; null: the built-in text
    };
    const Case cases[] = {
        {L"Installing %d%%", L"Installing 42%"},
        {L"%i", L"42"},
        {L"[%-5d]", L"[42   ]"},
        {L"%05ld percent", L"00042 percent"},
        {L"%+.3d", L"+042"},
        // Hostile or broken formats: never used.
        {L"%s%s%n%d", nullptr},
        {L"%d%d", nullptr},
        {L"%1000000d", nullptr},
        {L"%.1000000d", nullptr},
        {L"%*d", nullptr},
        {L"%x", nullptr},
        {L"%n", nullptr},
        {L"no number", nullptr},
        {L"%", nullptr},
        {L"100%% %d %", nullptr},
        {L"%lld", nullptr},
        {L"%99999999999999999999d", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format index " << (&c - cases));
        EXPECT_EQ(Progress::IsSafeUserFormat(c.format), c.text != nullptr);
        EXPECT_EQ(Progress::LabelText(c.format, false, 42), c.text ? c.text : L"正在安装中:42%，请稍候...");
    }
}

TEST(ProgressLabel, TheTextStopsAtTheLabelsLengthWithoutSplittingACharacter) {
    const std::wstring wide = L"%250d";
    EXPECT_EQ(Progress::LabelText(wide, false, 7).size(), Progress::kMaxLabelChars);
    // A long format of its own: cut to the length.
    const std::wstring longFormat = std::wstring(300, L'x') + L"%d";
    EXPECT_EQ(Progress::LabelText(longFormat, false, 7), std::wstring(Progress::kMaxLabelChars, L'x'));
    // A character outside the basic plane where the cut falls stays whole
    // or goes whole.
    const std::wstring emoji = L"\U0001F600";
    const std::wstring text = Progress::LabelText(std::wstring(249, L'a') + emoji + L"%d", false, 1);
    EXPECT_LE(text.size(), Progress::kMaxLabelChars);
    EXPECT_EQ(text.substr(0, 249), std::wstring(249, L'a'));
    EXPECT_TRUE(text.size() == 249 || text.substr(249) == emoji.substr(0, text.size() - 249));
    if (sizeof(wchar_t) == 2) {
        EXPECT_EQ(text.size(), 249u);
    }
}

}  // namespace
