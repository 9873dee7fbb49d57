// The computed shadow's pixels: the steps on their own, the installer
// windows' shadow against hand-derived values, and properties that must hold
// for every legal setting.
#include "ui/toolkit/shadow/RoundRectRegion.h"
#include "ui/toolkit/shadow/ShadowPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using toolkit::ShadowBitmap;
using toolkit::ShadowSettings;
using toolkit::ShadowSpan;

constexpr uint32_t kSkinColor = 0x26003B76;  // "#26003B76" as a Windows colour

uint32_t Alpha(uint32_t pixel) { return pixel >> 24; }

ShadowSettings Make(int size, int sharpness, int darkness, int x, int y, uint32_t color = kSkinColor) {
    ShadowSettings settings;
    EXPECT_TRUE(settings.SetShadowSize(size));
    EXPECT_TRUE(settings.SetShadowSharpness(sharpness));
    EXPECT_TRUE(settings.SetShadowDarkness(darkness));
    EXPECT_TRUE(settings.SetShadowOffset(x, y));
    EXPECT_TRUE(settings.SetShadowColor(color));
    return settings;
}

ShadowSettings Skins() { return Make(6, 10, 20, 1, 1); }

ShadowBitmap Render(const ShadowSettings& settings, int width, int height, const toolkit::RegionPredicate& region) {
    const auto rows = toolkit::ScanOwnerRegion(width, height, region);
    return toolkit::RenderShadowPixels(settings, width, height, rows);
}

TEST(PremultiplyShadowPixel, ScalesEachComponentAndReadsTheColourRedFirst) {
    EXPECT_EQ(toolkit::PremultiplyShadowPixel(kSkinColor, 20), 0x14090400u);  // 118*20/255 = 9, 59*20/255 = 4
    EXPECT_EQ(toolkit::PremultiplyShadowPixel(kSkinColor, 255), 0xFF763B00u);
    EXPECT_EQ(toolkit::PremultiplyShadowPixel(0x00FF0000, 255), 0xFF0000FFu);  // blue in the Windows value
    EXPECT_EQ(toolkit::PremultiplyShadowPixel(0xFFFFFFFF, 0), 0u);
    EXPECT_EQ(toolkit::PremultiplyShadowPixel(0xFF000000, 200), 0xC8000000u);  // the highest byte is no colour
}

TEST(ShadowKernel, GeometryAndErosionFollowSizeAndSharpness) {
    const struct {
        int size, sharpness, radius, solid, passes;
    } cases[] = {
        {6, 10, 10, 0, 4},  // the installer windows
        {0, 5, 5, 0, 5},    // the defaults
        {12, 4, 12, 8, 0},  {10, 10, 10, 0, 0}, {-5, 3, 3, 0, 8}, {-20, 0, 0, 0, 20}, {20, 0, 20, 20, 0},
    };
    for (const auto& item : cases) {
        const auto shape = toolkit::ShadowKernelGeometry(item.size, item.sharpness);
        EXPECT_EQ(shape.radius, item.radius) << item.size << "/" << item.sharpness;
        EXPECT_EQ(shape.solidRadius, item.solid) << item.size << "/" << item.sharpness;
        EXPECT_EQ(toolkit::ShadowErosionPasses(item.size, item.sharpness), item.passes) << item.size << "/" << item.sharpness;
    }
}

TEST(ShadowKernel, TheSkinsKernelIs21By21AndFadesFromTheCentre) {
    const auto kernel = toolkit::BuildShadowKernel(Skins());
    ASSERT_EQ(kernel.size(), 21u * 21u);
    const auto at = [&](int u, int v) { return kernel[static_cast<size_t>(u) * 21 + v]; };
    const uint32_t full = toolkit::PremultiplyShadowPixel(kSkinColor, 20);
    EXPECT_EQ(at(10, 10), full);
    // No solid centre: one step out is already fainter. floor(20 * (11 - r) / 11).
    EXPECT_EQ(Alpha(at(10, 11)), 18u);
    EXPECT_EQ(Alpha(at(10, 15)), 10u);
    EXPECT_EQ(Alpha(at(15, 10)), 10u);
    EXPECT_EQ(Alpha(at(10, 20)), 1u);
    EXPECT_EQ(Alpha(at(0, 10)), 1u);
    EXPECT_EQ(Alpha(at(3, 3)), 2u);  // r = 9.90: floor(20 * 1.10 / 11)
    EXPECT_EQ(Alpha(at(3, 4)), 3u);  // r = 9.22
    EXPECT_EQ(at(2, 3), 0u);         // r = 10.6, beyond the radius
    EXPECT_EQ(at(0, 0), 0u);
}

// Opacities that land exactly on an integer must not lose one to rounding.
TEST(ShadowKernel, ExactOpacitiesAreKept) {
    const auto fifty_five = toolkit::BuildShadowKernel(Make(0, 10, 55, 0, 0, 0x00FFFFFF));
    EXPECT_EQ(Alpha(fifty_five[13 * 21 + 14]), 30u);  // r = 5: 55 * 6 / 11
    const auto defaults = toolkit::BuildShadowKernel(Make(0, 4, 150, 0, 0));
    EXPECT_EQ(Alpha(defaults[4 * 9 + 7]), 60u);  // r = 3: 150 * 2 / 5
    // A solid centre of radius 8 when the size exceeds the sharpness.
    const auto solid = toolkit::BuildShadowKernel(Make(12, 4, 150, 0, 0));
    ASSERT_EQ(solid.size(), 25u * 25u);
    EXPECT_EQ(Alpha(solid[12 * 25 + 12 + 7]), 150u);  // r = 7 < 8
    EXPECT_EQ(Alpha(solid[12 * 25 + 12 + 10]), 90u);  // r = 10: 150 * (5 + 8 - 10) / 5
}

TEST(ShadowAnchors, OwnerRowsSitBelowTheSpreadAndMoveWithIt) {
    const std::vector<ShadowSpan> owner = {{0, 4}, {1, 3}, {4, 0}};
    const ShadowSpan e{4, 0};
    EXPECT_EQ(toolkit::BuildShadowAnchors(owner, 4, 2),
              (std::vector<ShadowSpan>{e, e, e, {2, 6}, {3, 5}, e, e, e, e}));
    EXPECT_EQ(toolkit::BuildShadowAnchors(owner, 4, 0), (std::vector<ShadowSpan>{e, {0, 4}, {1, 3}, e, e}));
    // A negative spread keeps all owner rows (the bitmap skips the outer
    // ones) and moves the columns left, where the bitmap's columns are.
    EXPECT_EQ(toolkit::BuildShadowAnchors(owner, 4, -1), (std::vector<ShadowSpan>{e, {-1, 3}, {0, 2}, e, e}));
}

TEST(ShadowAnchors, ErosionShrinksEveryRowFromItsNeighboursAndKeepsTheGuards) {
    const ShadowSpan e{10, 0};
    std::vector<ShadowSpan> anchors = {e, {0, 10}, {0, 10}, {2, 8}, {0, 10}, {0, 10}, e};
    toolkit::ErodeShadowAnchors(anchors);
    EXPECT_EQ(anchors, (std::vector<ShadowSpan>{e, {11, -1}, {3, 7}, {3, 7}, {3, 7}, {11, -1}, e}));
    toolkit::ErodeShadowAnchors(anchors);
    EXPECT_TRUE(anchors[1].IsEmpty() && anchors[2].IsEmpty() && anchors[4].IsEmpty() && anchors[5].IsEmpty());
    EXPECT_EQ(anchors[3], (ShadowSpan{4, 6}));
    EXPECT_EQ(anchors.front(), e);
    EXPECT_EQ(anchors.back(), e);
}

// The installer windows' shadow: 600 x 400, "roundcorner" "2,2", size 6,
// sharpness 10, darkness 20, offset 1,1, colour "#26003B76". The shape's
// rim is stamped along anchor columns 10 and 601 (owner columns shifted by
// 6, eroded 4 times) and rows 10 and 401; the hole is the window at
// (5, 5)-(605, 405). A pixel at distance r from the nearest stamp has
// opacity floor(20 * (11 - r) / 11).
class SkinShadow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Bitmap = new ShadowBitmap(Render(Skins(), 600, 400, toolkit::MakeRoundRectRegion(600, 400, 2, 2)));
    }
    static void TearDownTestSuite() {
        delete s_Bitmap;
        s_Bitmap = nullptr;
    }
    static const ShadowBitmap& Bitmap() { return *s_Bitmap; }
    static uint32_t Pixel(int alpha) { return toolkit::PremultiplyShadowPixel(kSkinColor, alpha); }

private:
    static inline ShadowBitmap* s_Bitmap = nullptr;
};

TEST_F(SkinShadow, Is612By412) {
    EXPECT_EQ(Bitmap().width, 612);
    EXPECT_EQ(Bitmap().height, 412);
    EXPECT_EQ(Bitmap().pixels.size(), 612u * 412u);
}

TEST_F(SkinShadow, HasTheHandDerivedPixels) {
    const ShadowBitmap& b = Bitmap();
    const struct {
        int x, y, alpha;
    } cases[] = {
        {0, 206, 1},   {1, 206, 3},   {4, 206, 9},   {5, 206, 0},    // left rim, then the hole
        {604, 206, 0}, {605, 206, 12}, {606, 206, 10}, {611, 206, 1},  // the hole, then the right rim
        {300, 0, 1},   {300, 4, 9},   {300, 5, 0},                    // top rim, then the hole
        {300, 404, 0}, {300, 405, 12}, {300, 411, 1},                 // bottom
        {3, 3, 2},     {0, 0, 0},     {611, 411, 0},                  // r = 9.9 to stamp (10, 10); corners beyond reach
        {608, 408, 2},                                                // r = 9.9 to stamp (601, 401)
    };
    for (const auto& item : cases) EXPECT_EQ(b.At(item.x, item.y), Pixel(item.alpha)) << item.x << "," << item.y;
}

TEST_F(SkinShadow, TheHoleIsExactlyTheWindowMovedByTheOffsets) {
    const ShadowBitmap& b = Bitmap();
    for (int y = 5; y < 405; ++y) {
        for (int x = 5; x < 605; ++x) {
            if (b.At(x, y) != 0) FAIL() << x << "," << y;
        }
        // Shadow right beside the window on every row ...
        EXPECT_NE(b.At(4, y), 0u) << y;
        EXPECT_NE(b.At(605, y), 0u) << y;
    }
    // ... and above and below it in every column.
    for (int x = 5; x < 605; ++x) {
        EXPECT_NE(b.At(x, 4), 0u) << x;
        EXPECT_NE(b.At(x, 405), 0u) << x;
    }
}

TEST_F(SkinShadow, TheRimFadesOutwards) {
    const ShadowBitmap& b = Bitmap();
    for (int y : {5, 100, 206, 404}) {
        for (int x = 4; x > 0; --x) EXPECT_GE(Alpha(b.At(x, y)), Alpha(b.At(x - 1, y))) << x << "," << y;
        for (int x = 605; x < 611; ++x) EXPECT_GE(Alpha(b.At(x, y)), Alpha(b.At(x + 1, y))) << x << "," << y;
    }
    for (int x : {5, 300, 604}) {
        for (int y = 4; y > 0; --y) EXPECT_GE(Alpha(b.At(x, y)), Alpha(b.At(x, y - 1))) << x << "," << y;
        for (int y = 405; y < 411; ++y) EXPECT_GE(Alpha(b.At(x, y)), Alpha(b.At(x, y + 1))) << x << "," << y;
    }
    // Away from the corners every step outwards is fainter.
    for (int x = 4; x > 0; --x) EXPECT_GT(Alpha(b.At(x, 206)), Alpha(b.At(x - 1, 206))) << x;
    for (int x = 605; x < 611; ++x) EXPECT_GT(Alpha(b.At(x, 206)), Alpha(b.At(x + 1, 206))) << x;
    for (int y = 4; y > 0; --y) EXPECT_GT(Alpha(b.At(300, y)), Alpha(b.At(300, y - 1))) << y;
    for (int y = 405; y < 411; ++y) EXPECT_GT(Alpha(b.At(300, y)), Alpha(b.At(300, y + 1))) << y;
}

TEST(ShadowPixels, FullStrengthInsideWhereTheWindowDoesNotCover) {
    // Moved far down and right, the shadow's solid inside shows below and
    // right of the window.
    const ShadowBitmap b = Render(Make(6, 10, 20, 20, 20), 600, 400, toolkit::MakeRoundRectRegion(600, 400, 2, 2));
    const uint32_t full = toolkit::PremultiplyShadowPixel(kSkinColor, 20);
    EXPECT_EQ(full, 0x14090400u);
    EXPECT_EQ(b.At(300, 395), full);
    EXPECT_EQ(b.At(590, 200), full);
    EXPECT_EQ(b.At(300, 200), 0u);  // under the window
    EXPECT_EQ(*std::max_element(b.pixels.begin(), b.pixels.end()), full);
}

// A shape symmetric in both directions: mirroring an offset mirrors the
// shadow, for every spread (a negative one included), and without offsets
// the shadow is its own mirror image.
TEST(ShadowPixels, IsSymmetricWhereTheGeometryIs) {
    const struct {
        int size, sharpness, darkness;
    } shapes[] = {{6, 10, 20}, {-3, 5, 200}, {-3, 0, 255}, {12, 4, 150}, {0, 0, 255}};
    const auto region = toolkit::MakeRoundRectRegion(60, 40, 20, 20);
    for (const auto& shape : shapes) {
        for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{7, 3}, std::pair{20, -20}}) {
            const auto render = [&](int x, int y) {
                return Render(Make(shape.size, shape.sharpness, shape.darkness, x, y), 60, 40, region);
            };
            const ShadowBitmap b = render(dx, dy);
            const ShadowBitmap h = render(-dx, dy);
            const ShadowBitmap v = render(dx, -dy);
            ASSERT_FALSE(b.IsEmpty());
            int visible = 0;
            for (int y = 0; y < b.height; ++y) {
                for (int x = 0; x < b.width; ++x) {
                    const uint32_t p = b.At(x, y);
                    ASSERT_EQ(p, h.At(b.width - 1 - x, y)) << "size " << shape.size << " offset " << dx << "," << dy << " at " << x << "," << y;
                    ASSERT_EQ(p, v.At(x, b.height - 1 - y)) << "size " << shape.size << " offset " << dx << "," << dy << " at " << x << "," << y;
                    visible += p != 0;
                }
            }
            // Offsets larger than the spread uncover shadow beside the window.
            if (shape.size > 0 || dx != 0) {
                EXPECT_GT(visible, 0) << "size " << shape.size << " offset " << dx << "," << dy;
            }
        }
    }
}

// A negative spread shrinks the shadow on every side: with sharpness 0 and
// offset (-20, 0) the 54 x 34 bitmap shows the solid shadow exactly in the
// 17 columns left of the window.
TEST(ShadowPixels, ANegativeSpreadShrinksTheShapeOnEverySide) {
    const ShadowBitmap b = Render(Make(-3, 0, 255, -20, 0, 0x00FFFFFF), 60, 40, toolkit::MakeRoundRectRegion(60, 40, 0, 0));
    ASSERT_EQ(b.width, 54);
    ASSERT_EQ(b.height, 34);
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) ASSERT_EQ(b.At(x, y), x < 17 ? 0xFFFFFFFFu : 0u) << x << "," << y;
    }
}

TEST(ShadowPixels, AWindowWithoutARegionCastsNoShadow) {
    const ShadowBitmap b = Render(Skins(), 600, 400, nullptr);
    EXPECT_EQ(b.width, 612);
    EXPECT_EQ(b.height, 412);
    EXPECT_TRUE(std::all_of(b.pixels.begin(), b.pixels.end(), [](uint32_t p) { return p == 0; }));
}

TEST(ShadowPixels, GivesNothingForSizesItCannotDraw) {
    const std::vector<ShadowSpan> one(1, ShadowSpan{0, 1});
    EXPECT_TRUE(toolkit::RenderShadowPixels(Make(-20, 0, 255, 0, 0), 30, 1, std::vector<ShadowSpan>(1, {0, 30})).IsEmpty());
    EXPECT_TRUE(toolkit::RenderShadowPixels(Skins(), 0, 1, {}).IsEmpty());
    EXPECT_TRUE(toolkit::RenderShadowPixels(Skins(), 1, 2, one).IsEmpty());  // one row short
    const int huge = toolkit::kMaxShadowOwnerSide + 1;
    EXPECT_TRUE(toolkit::RenderShadowPixels(Skins(), huge, 1, std::vector<ShadowSpan>(1, {0, huge})).IsEmpty());
    // Within the side cap but beyond the pixel cap.
    const int side = toolkit::kMaxShadowOwnerSide;
    EXPECT_TRUE(toolkit::RenderShadowPixels(Skins(), side, side, std::vector<ShadowSpan>(side, {0, side})).IsEmpty());
}

// Every legal extreme: the bitmap has its size, every pixel is a valid
// premultiplied pixel no stronger than the darkness, and the window's own
// pixels are transparent. Run under AddressSanitizer, this is also the
// bounds check of every write.
TEST(ShadowPixels, HoldsForEveryExtremeSetting) {
    struct Owner {
        int width, height, cw, ch;
        bool region;
    };
    const Owner owners[] = {{1, 1, 0, 0, true}, {2, 3, 0, 0, true}, {41, 17, 20, 20, true}, {1, 50, 0, 0, true},
                            {50, 1, 2, 2, true}, {30, 30, 0, 0, false}};
    const int sizes[] = {-20, -1, 0, 1, 20};
    const int sharpnesses[] = {0, 1, 20};
    const std::pair<int, int> offsets[] = {{-20, -20}, {20, 20}, {-20, 20}, {0, 0}};
    for (const Owner& owner : owners) {
        const toolkit::RegionPredicate region =
            owner.region ? toolkit::MakeRoundRectRegion(owner.width, owner.height, owner.cw, owner.ch) : nullptr;
        const auto rows = toolkit::ScanOwnerRegion(owner.width, owner.height, region);
        for (int size : sizes) {
            for (int sharpness : sharpnesses) {
                for (const auto& [dx, dy] : offsets) {
                    const ShadowSettings settings = Make(size, sharpness, 255, dx, dy, 0x00FFFFFF);
                    const ShadowBitmap b = toolkit::RenderShadowPixels(settings, owner.width, owner.height, rows);
                    const std::string what = std::to_string(owner.width) + "x" + std::to_string(owner.height) + " size " +
                                             std::to_string(size) + " sharpness " + std::to_string(sharpness) +
                                             " offset " + std::to_string(dx) + "," + std::to_string(dy);
                    const int ws = owner.width + 2 * size;
                    const int hs = owner.height + 2 * size;
                    if (ws < 1 || hs < 1) {
                        EXPECT_TRUE(b.IsEmpty()) << what;
                        continue;
                    }
                    ASSERT_EQ(b.width, ws) << what;
                    ASSERT_EQ(b.height, hs) << what;
                    ASSERT_EQ(b.pixels.size(), static_cast<size_t>(ws) * hs) << what;
                    for (uint32_t p : b.pixels) {
                        const uint32_t a = Alpha(p);
                        // White premultiplied: every component equals the alpha.
                        ASSERT_EQ(p, a << 24 | a << 16 | a << 8 | a) << what;
                        if (!owner.region) {
                            ASSERT_EQ(p, 0u) << what;
                        }
                    }
                    for (int y = 0; y < owner.height; ++y) {
                        for (int x = 0; x < owner.width; ++x) {
                            if (!region || !region(x, y)) continue;
                            const int bx = x + size - dx;
                            const int by = y + size - dy;
                            if (bx < 0 || by < 0 || bx >= ws || by >= hs) continue;
                            ASSERT_EQ(b.At(bx, by), 0u) << what << " owner pixel " << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
