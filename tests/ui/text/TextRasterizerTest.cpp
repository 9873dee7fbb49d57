// The text rasterizer as the canvas uses it: the skins' face "微软雅黑" at
// 12 to 32 pixels, Chinese and Latin in one run, pen positions that agree
// with the ink, gray anti-aliased coverage, and the caps on long runs.
#include "platform/TextRasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::CoverageMask;
using platform::FontFace;
using platform::FontRequest;

const std::wstring kSkinFace = L"微软雅黑";
const int kSkinSizes[] = {12, 14, 16, 18, 24, 30, 32};

std::unique_ptr<FontFace> MustOpen(const std::wstring& face, int size, bool bold = false, bool italic = false) {
    auto font = platform::OpenFont(FontRequest{face, size, bold, italic});
    EXPECT_NE(font, nullptr) << "face " << std::string(face.begin(), face.end()) << " size " << size;
    return font;
}

// One code point as wide text: a surrogate pair where wide text is UTF-16.
std::wstring CodePoint(char32_t value) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (value > 0xFFFF) {
            value -= 0x10000;
            return {static_cast<wchar_t>(0xD800 + (value >> 10)), static_cast<wchar_t>(0xDC00 + (value & 0x3FF))};
        }
    }
    return std::wstring(1, static_cast<wchar_t>(value));
}

bool IsHighSurrogate(wchar_t c) { return static_cast<uint32_t>(c) >= 0xD800 && static_cast<uint32_t>(c) <= 0xDBFF; }

// The coverage of the mask's columns at run x in [from, to).
uint64_t InkBetween(const CoverageMask& mask, int from, int to) {
    uint64_t sum = 0;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = std::max(from, mask.left); x < std::min(to, mask.left + mask.width); ++x) {
            sum += mask.alpha[static_cast<size_t>(y) * mask.width + (x - mask.left)];
        }
    }
    return sum;
}

uint64_t TotalInk(const CoverageMask& mask) { return InkBetween(mask, mask.left, mask.left + mask.width); }

// Coverage at run coordinates, 0 outside the mask.
int At(const CoverageMask& mask, int x, int y) {
    if (x < mask.left || y < mask.top || x >= mask.left + mask.width || y >= mask.top + mask.height) return 0;
    return mask.alpha[static_cast<size_t>(y - mask.top) * mask.width + (x - mask.left)];
}

bool SameMask(const CoverageMask& a, const CoverageMask& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height && a.alpha == b.alpha;
}

void ExpectWellFormed(const CoverageMask& mask) {
    EXPECT_GE(mask.width, 0);
    EXPECT_GE(mask.height, 0);
    EXPECT_EQ(mask.alpha.size(), static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height));
}

TEST(TextRunLength, CutsLongRunsWithoutSplittingASurrogatePair) {
    const size_t cap = platform::kMaxTextRunChars;
    std::wstring pairAtCut(cap - 1, L'a');
    pairAtCut += {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    pairAtCut += L"tail";
    std::wstring pairBeforeCut(cap - 2, L'a');
    pairBeforeCut += {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
    pairBeforeCut += L"tail";
    const struct {
        std::wstring text;
        size_t length;
    } cases[] = {{L"", 0},
                 {L"安装完成", 4},
                 {std::wstring(cap, L'x'), cap},
                 {std::wstring(cap + 1, L'x'), cap},
                 {pairAtCut, cap - 1},
                 {pairBeforeCut, cap}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.text.size());
        EXPECT_EQ(platform::TextRunLength(item.text), item.length);
    }
}

// Every character of the skins' texts leaves ink in its own advance cell,
// and Chinese characters advance about a full em: characters that fell to
// a face without them would come out blank, as boxes of another width, or
// not advance.
TEST(OpenFont, SkinFaceInksEveryCharacterOfChineseAndLatinText) {
    const std::wstring texts[] = {L"安装完成", L"安装完成 Install", L"立即安装", L"Notavion 1.0.0", L"自定义安装路径:"};
    for (int size : kSkinSizes) {
        auto font = MustOpen(kSkinFace, size);
        ASSERT_NE(font, nullptr);
        for (const std::wstring& text : texts) {
            SCOPED_TRACE(testing::Message() << "size " << size << " text #" << (&text - texts));
            const std::vector<int> pens = font->PenPositions(text);
            ASSERT_EQ(pens.size(), text.size());
            const CoverageMask mask = font->Render(text);
            ExpectWellFormed(mask);
            ASSERT_GT(mask.width, 0);
            for (size_t i = 0; i < text.size(); ++i) {
                const int start = i == 0 ? 0 : pens[i - 1];
                if (text[i] == L' ') {
                    EXPECT_GT(pens[i], start) << "a blank advances";
                    continue;
                }
                EXPECT_GE(InkBetween(mask, start, pens[i]), 255u) << "character " << i;
                if (text[i] >= 0x4E00 && text[i] <= 0x9FFF) {
                    EXPECT_GE(pens[i] - start, size * 3 / 4) << "character " << i;
                    EXPECT_LE(pens[i] - start, size * 5 / 4 + 1) << "character " << i;
                }
            }
        }
    }
}

// Chinese characters drawn from a face that lacks them all look alike (the
// missing-glyph box); drawn from a face that has them, each has its shape.
TEST(OpenFont, ChineseCharactersAreTheirOwnShapesNotMissingGlyphBoxes) {
    for (int size : {12, 16, 32}) {
        SCOPED_TRACE(size);
        auto font = MustOpen(kSkinFace, size);
        ASSERT_NE(font, nullptr);
        // U+10FFFD is a private-use character that no face draws.
        const std::wstring texts[] = {L"安", L"装", L"完", L"成", L"一", CodePoint(0x10FFFD)};
        std::vector<CoverageMask> masks;
        for (const std::wstring& text : texts) masks.push_back(font->Render(text));
        for (size_t i = 0; i < masks.size(); ++i) {
            for (size_t j = i + 1; j < masks.size(); ++j) {
                EXPECT_FALSE(SameMask(masks[i], masks[j])) << i << " and " << j;
            }
        }
    }
}

// The canvas aligns and clips by the metrics and the pen positions; the ink
// must agree with both.
TEST(PenPositions, AgreeWithTheInkOfTheRun) {
    const std::wstring texts[] = {L"Install", L"安装完成", L"安装完成 Install", L"jumpy, quick", L"W",
                                  L"a" + CodePoint(0x1F600) + L"b"};
    for (int size : {14, 24}) {
        auto font = MustOpen(kSkinFace, size);
        ASSERT_NE(font, nullptr);
        const platform::FontMetrics& metrics = font->Metrics();
        for (const std::wstring& text : texts) {
            SCOPED_TRACE(testing::Message() << "size " << size << " text #" << (&text - texts));
            const std::vector<int> pens = font->PenPositions(text);
            ASSERT_EQ(pens.size(), text.size());
            for (size_t i = 0; i < pens.size(); ++i) {
                EXPECT_GE(pens[i], i == 0 ? 0 : pens[i - 1]) << i;
                if (i + 1 < text.size() && IsHighSurrogate(text[i])) {
                    EXPECT_EQ(pens[i], pens[i + 1]) << i;
                }
            }
            // No shaping across characters: a prefix measures as the start
            // of the whole run.
            size_t half = text.size() / 2;
            if (half > 0 && IsHighSurrogate(text[half - 1])) --half;
            const std::vector<int> prefix = font->PenPositions(std::wstring_view(text).substr(0, half));
            ASSERT_EQ(prefix.size(), half);
            EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), pens.begin()));

            const CoverageMask mask = font->Render(text);
            ExpectWellFormed(mask);
            ASSERT_GT(mask.width, 0);
            const int slack = size / 4 + 1;
            EXPECT_LE(std::abs(mask.left), slack);
            EXPECT_LE(std::abs(mask.left + mask.width - pens.back()), slack);
            // Ink stays within the line the metrics describe.
            EXPECT_GE(mask.top, -metrics.ascent - 1);
            EXPECT_LE(mask.top + mask.height, metrics.descent + 1);
        }
    }
}

// A run is its characters, each drawn at the pen position of the one
// before: the second character of a pair is the character alone, shifted.
TEST(Render, PlacesEachCharacterAtItsPenPosition) {
    auto font = MustOpen(kSkinFace, 16);
    ASSERT_NE(font, nullptr);
    const struct {
        std::wstring first, second;
    } cases[] = {{L"安", L"装"}, {L"H", L"安"}, {L"安", L"H"}, {L"o", L"n"}};
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string(item.first.begin(), item.first.end()) + "+" + std::string(item.second.begin(), item.second.end()));
        const int shift = font->PenPositions(item.first).back();
        const CoverageMask pair = font->Render(item.first + item.second);
        const CoverageMask alone = font->Render(item.second);
        ASSERT_GT(alone.width, 0);
        int differing = 0;
        for (int y = alone.top; y < alone.top + alone.height; ++y) {
            for (int x = alone.left; x < alone.left + alone.width; ++x) {
                if (At(pair, x + shift, y) != At(alone, x, y)) ++differing;
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(font->PenPositions(item.first + item.second).back(), shift + font->PenPositions(item.second).back());
    }
}

TEST(OpenFont, LargerSizesGiveLargerMetricsAndWiderRuns) {
    const std::wstring text = L"安装完成 Install";
    int previousHeight = 0, previousAdvance = 0, previousInkHeight = 0;
    for (int size : kSkinSizes) {
        SCOPED_TRACE(size);
        auto font = MustOpen(kSkinFace, size);
        ASSERT_NE(font, nullptr);
        const platform::FontMetrics& metrics = font->Metrics();
        const int height = metrics.ascent + metrics.descent;
        EXPECT_GE(height, size);
        EXPECT_LE(height, 2 * size);
        const int advance = font->PenPositions(text).back();
        const CoverageMask mask = font->Render(text);
        EXPECT_GT(height, previousHeight);
        EXPECT_GT(advance, previousAdvance);
        EXPECT_GT(mask.height, previousInkHeight);
        previousHeight = height, previousAdvance = advance, previousInkHeight = mask.height;
    }
}

TEST(Render, EmptyAndBlankRunsHaveNoInk) {
    auto font = MustOpen(kSkinFace, 14);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->PenPositions(L"").empty());
    const CoverageMask empty = font->Render(L"");
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
    EXPECT_TRUE(empty.alpha.empty());

    const std::vector<int> pens = font->PenPositions(L"   ");
    ASSERT_EQ(pens.size(), 3u);
    EXPECT_GT(pens[0], 0);
    EXPECT_GT(pens[2], pens[1]);
    const CoverageMask blank = font->Render(L"   ");
    EXPECT_EQ(blank.width * blank.height, 0);
    EXPECT_TRUE(blank.alpha.empty());
}

// A face that is not installed (or no face named at all) still draws, in
// Latin and in Chinese. (Which face draws the Chinese is the system's
// choice: fontconfig's here, GDI's font linking on Windows.)
TEST(OpenFont, UnknownFaceStillRenders) {
    for (const std::wstring face : {L"Notavion No Such Face", L""}) {
        SCOPED_TRACE(std::string(face.begin(), face.end()));
        auto font = MustOpen(face, 16);
        ASSERT_NE(font, nullptr);
        EXPECT_GT(font->Metrics().ascent, 0);
        for (const std::wstring text : {L"Install", L"安装"}) {
            const std::vector<int> pens = font->PenPositions(text);
            const CoverageMask mask = font->Render(text);
            ASSERT_EQ(pens.size(), text.size());
            for (size_t i = 0; i < text.size(); ++i) {
                EXPECT_GE(InkBetween(mask, i == 0 ? 0 : pens[i - 1], pens[i]), 2u * 255u) << i;
            }
        }
        EXPECT_FALSE(SameMask(font->Render(L"n"), font->Render(L"s"))) << "real glyphs, not boxes";
    }
}

// The canvas draws an underline from the metrics alone: it must lie below
// the baseline and inside the line.
TEST(Metrics, UnderlineSitsInsideTheDescent) {
    for (int size : kSkinSizes) {
        for (bool bold : {false, true}) {
            SCOPED_TRACE(testing::Message() << "size " << size << (bold ? " bold" : ""));
            auto font = MustOpen(kSkinFace, size, bold);
            ASSERT_NE(font, nullptr);
            const platform::FontMetrics& metrics = font->Metrics();
            EXPECT_GT(metrics.ascent, 0);
            EXPECT_GT(metrics.descent, 0);
            EXPECT_GE(metrics.lineHeight, metrics.ascent + metrics.descent);
            EXPECT_GE(metrics.underlineThickness, 1);
            EXPECT_LE(metrics.underlineThickness, std::max(1, size / 8));
            EXPECT_GE(metrics.underlinePosition, 0);
            EXPECT_LE(metrics.underlinePosition + metrics.underlineThickness, metrics.descent);
        }
    }
}

TEST(OpenFont, SizesOutsideTheRangeAreClamped) {
    for (int size : {0, -14, 100000}) {
        SCOPED_TRACE(size);
        auto font = MustOpen(kSkinFace, size);
        ASSERT_NE(font, nullptr);
        const platform::FontMetrics& metrics = font->Metrics();
        EXPECT_GE(metrics.ascent + metrics.descent, platform::kMinPixelHeight);
        EXPECT_LE(metrics.ascent + metrics.descent, 2 * platform::kMaxPixelHeight);
        const CoverageMask mask = font->Render(L"安A");
        ExpectWellFormed(mask);
        EXPECT_LE(mask.height, 2 * platform::kMaxPixelHeight);
    }
}

// Anti-aliased: edges carry intermediate coverage; grayscale: no colour
// channel differs from another before the coverage is taken.
TEST(Render, CoverageIsAntiAliasedGray) {
    for (int size : {12, 14, 24}) {
        SCOPED_TRACE(size);
        auto font = MustOpen(kSkinFace, size);
        ASSERT_NE(font, nullptr);
        const CoverageMask mask = font->Render(L"安装完成 Install");
        EXPECT_EQ(font->LastRenderColourFringes(), 0u);
        size_t partial = 0, full = 0, inked = 0;
        for (uint8_t value : mask.alpha) {
            inked += value > 0;
            partial += value > 0 && value < 255;
            full += value == 255;
        }
        EXPECT_GT(full, 0u);
        EXPECT_GT(partial, inked / 10) << "inked " << inked;
    }
}

// The centre of the ink in the rows of the upper and the lower half of the
// run's ink.
std::pair<double, double> UpperAndLowerInkCentre(const CoverageMask& mask) {
    double sum[2] = {0, 0}, weight[2] = {0, 0};
    for (int y = 0; y < mask.height; ++y) {
        const int half = y < mask.height / 2 ? 0 : 1;
        for (int x = 0; x < mask.width; ++x) {
            const double value = mask.alpha[static_cast<size_t>(y) * mask.width + x];
            sum[half] += value * x;
            weight[half] += value;
        }
    }
    return {sum[0] / std::max(1.0, weight[0]), sum[1] / std::max(1.0, weight[1])};
}

// The skins ask for neither, but the toolkit accepts them: bold (a real or
// synthesised bold face) is heavier; italic leans right.
TEST(OpenFont, BoldIsHeavierAndItalicLeansRight) {
    for (const std::wstring text : {L"Install", L"安装"}) {
        SCOPED_TRACE(text.size());
        auto regular = MustOpen(kSkinFace, 24);
        auto bold = MustOpen(kSkinFace, 24, true);
        auto italic = MustOpen(kSkinFace, 24, false, true);
        ASSERT_TRUE(regular && bold && italic);
        EXPECT_GT(TotalInk(bold->Render(text)), TotalInk(regular->Render(text)) * 11 / 10);
        EXPECT_GE(bold->PenPositions(text).back(), regular->PenPositions(text).back());
        const auto [regularTop, regularBottom] = UpperAndLowerInkCentre(regular->Render(text));
        const auto [italicTop, italicBottom] = UpperAndLowerInkCentre(italic->Render(text));
        EXPECT_GT((italicTop - italicBottom) - (regularTop - regularBottom), 1.5);
    }
}

TEST(Render, LongRunsAreCutToTheCaps) {
    const struct {
        wchar_t character;
        int size;
    } cases[] = {{L'W', 32}, {L'安', 12}, {L'i', 14}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.size);
        auto font = MustOpen(kSkinFace, item.size);
        ASSERT_NE(font, nullptr);
        const std::wstring text(platform::kMaxTextRunChars + 900, item.character);
        const std::vector<int> pens = font->PenPositions(text);
        ASSERT_EQ(pens.size(), platform::kMaxTextRunChars);
        const CoverageMask mask = font->Render(text);
        ExpectWellFormed(mask);
        // Even the cut run is far wider than the widest mask.
        ASSERT_GT(pens.back(), platform::kMaxMaskWidth + 4 * item.size);
        EXPECT_EQ(mask.width, platform::kMaxMaskWidth);
        EXPECT_GT(InkBetween(mask, mask.left + mask.width - 2 * item.size, mask.left + mask.width), 0u)
            << "inked up to the cut";
    }
}

// Fonts of the same face and size, used on two threads at once, draw what
// one font draws alone.
TEST(FontFace, FontsOnTwoThreadsDrawAsOneAlone) {
    const std::wstring texts[] = {L"安装完成", L"Install", L"正在安装 42%", L"自定义安装"};
    auto reference = MustOpen(kSkinFace, 14);
    ASSERT_NE(reference, nullptr);
    std::vector<CoverageMask> expected;
    for (const std::wstring& text : texts) expected.push_back(reference->Render(text));
    int mismatches[2] = {0, 0};
    auto work = [&](int slot) {
        auto font = platform::OpenFont(FontRequest{kSkinFace, 14});
        if (!font) {
            mismatches[slot] = -1;
            return;
        }
        for (int round = 0; round < 50; ++round) {
            for (size_t i = 0; i < std::size(texts); ++i) {
                if (!SameMask(font->Render(texts[i]), expected[i])) ++mismatches[slot];
            }
        }
    };
    std::thread first(work, 0), second(work, 1);
    first.join();
    second.join();
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);
}

}  // namespace
