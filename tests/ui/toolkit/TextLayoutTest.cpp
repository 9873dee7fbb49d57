// Text in a rectangle: the ellipsis of a line that does not fit and the
// wrapping of multi-line labels, measured with the platform's rasterizer.
#include "ui/toolkit/paint/Fonts.h"
#include "ui/toolkit/paint/TextDraw.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace toolkit {
namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;

class TextLayout : public ::testing::Test {
protected:
    TextLayout() : m_Font(FontInfo{}, 1.0f) {}
    int Width(std::wstring_view text) const { return m_Font.Width(text); }
    Font m_Font;
};

TEST_F(TextLayout, ALineThatDoesNotFitEndsInAnEllipsis) {
    ASSERT_NE(m_Font.Face(), nullptr);
    const std::wstring text = L"正在安装中，请稍候";
    EXPECT_EQ(FitWithEllipsis(m_Font, text, Width(text)), text);
    for (const int width : {Width(text) - 1, Width(text) / 2, Width(L"正...")}) {
        const std::wstring fitted = FitWithEllipsis(m_Font, text, width);
        EXPECT_LE(Width(fitted), width) << width;
        ASSERT_GE(fitted.size(), 4u);
        EXPECT_EQ(fitted.substr(fitted.size() - 3), L"...");
        EXPECT_EQ(text.compare(0, fitted.size() - 3, fitted, 0, fitted.size() - 3), 0) << "keeps the beginning";
    }
    // Not even one character and the dots: what fits of the dots.
    EXPECT_LE(Width(FitWithEllipsis(m_Font, text, Width(L".."))), Width(L".."));
    EXPECT_EQ(FitWithEllipsis(m_Font, text, 0), L"");
}

TEST_F(TextLayout, WrappingBreaksAtBlanksOrBetweenChineseCharacters) {
    const int width = std::max(Width(L"alpha beta"), Width(L"gamma delta"));
    EXPECT_THAT(WrapText(m_Font, L"alpha beta gamma delta", width), ElementsAre(L"alpha beta", L"gamma delta"));
    // Chinese has no blanks: any character boundary will do.
    const std::wstring chinese = L"这是一段较长的说明文字用来检查换行";
    const auto lines = WrapText(m_Font, chinese, Width(L"这是一段较"));
    ASSERT_THAT(lines, SizeIs(4));
    EXPECT_EQ(lines[0], L"这是一段较");
    std::wstring joined;
    for (const auto& line : lines) {
        EXPECT_LE(Width(line), Width(L"这是一段较"));
        joined += line;
    }
    EXPECT_EQ(joined, chinese);
    // Line feeds break too; a word longer than the width is cut, not lost.
    EXPECT_THAT(WrapText(m_Font, L"a\n\nb\n", 1000), ElementsAre(L"a", L"", L"b"));
    EXPECT_THAT(WrapText(m_Font, L"abcdefgh", Width(L"abc")), ElementsAre(L"abc", L"def", L"gh"));
    // Narrower than one character: one character a line, never none.
    EXPECT_THAT(WrapText(m_Font, L"中文", 1), ElementsAre(L"中", L"文"));
}

TEST_F(TextLayout, MeasuredHeightFollowsTheLines) {
    TextFormat single;
    TextFormat multi;
    multi.multiline = true;
    const Size one = MeasureText(m_Font, L"安装 安装 安装", single, 10);
    const Size wrapped = MeasureText(m_Font, L"安装 安装 安装", multi, Width(L"安装"));
    EXPECT_EQ(wrapped.cy, 3 * one.cy);
    EXPECT_EQ(one.cx, Width(L"安装 安装 安装"));
    EXPECT_EQ(MeasureText(m_Font, L"", single, 10), (Size{0, 0}));
}

}  // namespace
}  // namespace toolkit
