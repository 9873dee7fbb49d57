// The report-line reading the runners share: bytes assembled into lines
// across reads, and the number forms of the report values.
#include "install/ReportLines.h"

#include <gmock/gmock.h>

#include <cmath>
#include <initializer_list>

namespace {

using install::LineAssembler;
using testing::ElementsAre;

// Hands each read to Append in order and gathers every line completed across all of them into one
// vector. The assembler keeps an unfinished tail between calls, so a line split over reads comes
// out once, whole.
std::vector<std::string> Feed(LineAssembler& assembler, std::initializer_list<std::string> reads) {
    std::vector<std::string> lines;
    for (const std::string& read : reads) assembler.Append(read.data(), read.size(), lines);
    return lines;
}

TEST(LineAssembler, JoinsALineThatArrivesInSeveralReads) {
    LineAssembler assembler;
    // "Progress=12.5\n" ends the first line. "InstPa" is held until "th=C:\\x\r" and the third
    // read's "\n" complete "InstPath=C:\\x\r", with its carriage return kept. "State=" stays
    // pending.
    EXPECT_THAT(Feed(assembler, {"Progress=12.5\nInstPa", "th=C:\\x\r", "\nState="}),
                ElementsAre("Progress=12.5", "InstPath=C:\\x\r"));
    std::string last;
    // The pending tail is handed over once; the second call finds nothing left and returns false.
    ASSERT_TRUE(assembler.TakeUnterminated(last));
    EXPECT_EQ(last, "State=");
    EXPECT_FALSE(assembler.TakeUnterminated(last));
}

TEST(LineAssembler, KeepsAMultiByteCharacterCutBetweenReadsWhole) {
    LineAssembler assembler;
    // "Message=中" in UTF-8, cut inside the character.
    EXPECT_THAT(Feed(assembler, {"Message=\xE4\xB8", "\xAD\n"}), ElementsAre("Message=\xE4\xB8\xAD"));
}

TEST(LineAssembler, TakesEachReadUpToItsFirstZeroByte) {
    LineAssembler assembler;
    // The length of 20 is given so the zero byte and "Error=x\n" are part of the read. Everything
    // after that zero byte is expected to be dropped, so "Error=x" never becomes a line.
    const std::string read("State=Fail\n\0Error=x\n", 20);
    EXPECT_THAT(Feed(assembler, {read, "Progress=1\n"}), ElementsAre("State=Fail", "Progress=1"));
}

TEST(LineAssembler, EmptyLinesAreLinesAndNoReadMakesNone) {
    LineAssembler assembler;
    // An empty read adds nothing. Each "\n" ends a line even with no bytes before it, which gives
    // two empty lines and leaves nothing pending.
    EXPECT_THAT(Feed(assembler, {"", "\n\n"}), ElementsAre("", ""));
    std::string last;
    EXPECT_FALSE(assembler.TakeUnterminated(last));
}

TEST(LineAssembler, AnOverlongLineIsCutAndTheNextLineIsWhole) {
    LineAssembler assembler;
    // Three times the limit, in two reads. The first line is expected cut to exactly kMaxLineBytes
    // with its start kept, and the rest up to its feed is dropped, so "State=Success" still
    // arrives whole.
    const std::string huge(3 * install::kMaxLineBytes, 'x');
    const auto lines = Feed(assembler, {"Message=" + huge, huge, "\nState=Success\n"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), install::kMaxLineBytes);
    EXPECT_EQ(lines[0].substr(0, 9), "Message=x");
    EXPECT_EQ(lines[1], "State=Success");
}

TEST(ReportLines, SplitKeepsCarriageReturnsAndAFinalLineWithoutFeed) {
    // Only "\n" splits, and "\r" stays in the line. A last part without a feed is still a line,
    // but empty input gives no lines at all, not one empty line.
    EXPECT_THAT(install::SplitReportLines(L"a\r\nb\n\nc"), ElementsAre(L"a\r", L"b", L"", L"c"));
    EXPECT_TRUE(install::SplitReportLines(L"").empty());
}

TEST(ReportLines, ValuesAreCutAt771Characters) {
    // 800 characters come back as kMaxValueChars; a shorter value is kept as it is, trailing "\r"
    // included.
    EXPECT_EQ(install::ValueText(std::wstring(800, L'v')).size(), install::kMaxValueChars);
    EXPECT_EQ(install::ValueText(L"C:\\x\r"), L"C:\\x\r");
}

TEST(ReportLines, TrimSpaceRemovesBlanksTabsAndLineEnds) {
    EXPECT_EQ(install::TrimSpace(L" \tAutoStartup \r"), L"AutoStartup");
    EXPECT_EQ(install::TrimSpace(L" \r\n"), L"");
}

TEST(ReportLines, DecimalNumbersAsPercentLfReadsThem) {
    const struct {
        const wchar_t* text;
        double value;
    } cases[] = {
        {L"12.5", 12.5}, {L"30", 30.0},     {L" 0.25\r", 0.25}, {L"+1e2x", 100.0}, {L"-3", -3.0},
        {L".5", 0.5},    {L"7.", 7.0},      {L"1e", 1.0},       {L"", 0.0},        {L"abc", 0.0},
        {L"-", 0.0},     {L"nan", 0.0},     {L"inf", 0.0},      {L"1e999", 0.0},
    };
    // "+1e2x" reads 100 and stops at "x". "1e" reads 1, since an exponent mark without digits is
    // left unread. "nan", "inf", the overflowing "1e999" and text with no number all give 0.
    for (const auto& item : cases) EXPECT_EQ(install::ScanDecimal(item.text), item.value) << item.text;
}

TEST(ReportLines, WholeNumbersAreTakenAsTheirThirtyTwoBits) {
    const struct {
        const wchar_t* text;
        uint32_t bits;
    } cases[] = {
        {L"-1", 4294967295u}, {L"5000", 5000u}, {L" 42ms", 42u},  {L"4294967296", 0u},
        {L"+7", 7u},          {L"", 0u},        {L"x1", 0u},      {L"-2147483648", 2147483648u},
    };
    // "-1" gives all 32 bits set (4294967295). "4294967296", one past 32 bits, gives 0.
    // "-2147483648" keeps its bits as 2147483648. Leading blanks are skipped, and reading stops at
    // the first non-digit.
    for (const auto& item : cases) EXPECT_EQ(install::ScanInt32Bits(item.text), item.bits) << item.text;
}

TEST(ReportLines, CodePageNumbersAsTheStandardConversionReadsThem) {
    const struct {
        const wchar_t* text;
        uint32_t codePage;
    } cases[] = {
        {L"936", 936u}, {L" 1252abc", 1252u}, {L"abc", 0u}, {L"", 0u}, {L"99999999999", 0u}, {L"-5", 4294967291u},
    };
    // "-5" wraps to 4294967291 (2^32 - 5), while the too-large "99999999999" and text without
    // digits give 0.
    for (const auto& item : cases) EXPECT_EQ(install::ScanCodePageNumber(item.text), item.codePage) << item.text;
}

}  // namespace
