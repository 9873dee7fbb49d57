// The shadow's settings with their ranges, and where the shadow goes.
#include "ui/toolkit/shadow/ShadowPlacement.h"
#include "ui/toolkit/shadow/ShadowSettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

using toolkit::ShadowSettings;

// Every scalar setting is held in one value, so a single comparison shows that a setter changed
// only its own fields. The defaulted operator== compares member by member.
struct Snapshot {
    int size, sharpness, darkness, x, y;
    uint32_t color;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const ShadowSettings& settings) {
    return {settings.Size(), settings.Sharpness(), settings.Darkness(), settings.XOffset(), settings.YOffset(), settings.Color()};
}

TEST(ShadowSettings, StartsWithTheDefaults) {
    const ShadowSettings settings;
    // Defaults: size 0, sharpness 5, darkness 150, offsets 5 and 5, colour 0, no image. A fresh
    // ShadowWindowState has status 0.
    EXPECT_EQ(Take(settings), (Snapshot{0, 5, 150, 5, 5, 0}));
    EXPECT_FALSE(settings.Image().has_value());
    EXPECT_EQ(toolkit::ShadowWindowState{}.m_Status, 0);
}

// Accepted ranges are size −20..20, sharpness 0..20, darkness 0..255 and each offset −20..20; the
// colour takes any value. A rejected value returns false and leaves every field at its default.
TEST(ShadowSettings, SettersKeepTheirRangesAndChangeNothingOutsideThem) {
    const struct {
        const char* what;
        std::function<bool(ShadowSettings&)> set;
        bool accepted;
        Snapshot after;
    } cases[] = {
        {"size -20", [](ShadowSettings& s) { return s.SetShadowSize(-20); }, true, {-20, 5, 150, 5, 5, 0}},
        {"size 20", [](ShadowSettings& s) { return s.SetShadowSize(20); }, true, {20, 5, 150, 5, 5, 0}},
        {"size -21", [](ShadowSettings& s) { return s.SetShadowSize(-21); }, false, {0, 5, 150, 5, 5, 0}},
        {"size 21", [](ShadowSettings& s) { return s.SetShadowSize(21); }, false, {0, 5, 150, 5, 5, 0}},
        {"size 256", [](ShadowSettings& s) { return s.SetShadowSize(256); }, false, {0, 5, 150, 5, 5, 0}},
        {"sharpness 0", [](ShadowSettings& s) { return s.SetShadowSharpness(0); }, true, {0, 0, 150, 5, 5, 0}},
        {"sharpness 20", [](ShadowSettings& s) { return s.SetShadowSharpness(20); }, true, {0, 20, 150, 5, 5, 0}},
        {"sharpness -1", [](ShadowSettings& s) { return s.SetShadowSharpness(-1); }, false, {0, 5, 150, 5, 5, 0}},
        {"sharpness 25", [](ShadowSettings& s) { return s.SetShadowSharpness(25); }, false, {0, 5, 150, 5, 5, 0}},
        {"darkness 0", [](ShadowSettings& s) { return s.SetShadowDarkness(0); }, true, {0, 5, 0, 5, 5, 0}},
        {"darkness 255", [](ShadowSettings& s) { return s.SetShadowDarkness(255); }, true, {0, 5, 255, 5, 5, 0}},
        {"darkness 256", [](ShadowSettings& s) { return s.SetShadowDarkness(256); }, false, {0, 5, 150, 5, 5, 0}},
        {"darkness -1", [](ShadowSettings& s) { return s.SetShadowDarkness(-1); }, false, {0, 5, 150, 5, 5, 0}},
        {"offset -20,20", [](ShadowSettings& s) { return s.SetShadowOffset(-20, 20); }, true, {0, 5, 150, -20, 20, 0}},
        {"offset 21,0", [](ShadowSettings& s) { return s.SetShadowOffset(21, 0); }, false, {0, 5, 150, 5, 5, 0}},
        {"offset 0,-21 keeps x too", [](ShadowSettings& s) { return s.SetShadowOffset(0, -21); }, false, {0, 5, 150, 5, 5, 0}},
        {"colour any value", [](ShadowSettings& s) { return s.SetShadowColor(0xFFFFFFFF); }, true, {0, 5, 150, 5, 5, 0xFFFFFFFF}},
    };
    // A fresh ShadowSettings per case keeps an accepted change from leaking into the next case's
    // expected snapshot.
    for (const auto& item : cases) {
        ShadowSettings settings;
        EXPECT_EQ(item.set(settings), item.accepted) << item.what;
        EXPECT_EQ(Take(settings), item.after) << item.what;
    }
}

// A second SetShadowImage replaces the first one whole, so the name and corners read back are
// those of "b.png". ClearShadowImage leaves no image.
TEST(ShadowSettings, ImageModeIsReplacedAndCleared) {
    ShadowSettings settings;
    settings.SetShadowImage({L"a.png", {1, 2, 3, 4}, {}});
    settings.SetShadowImage({L"b.png", {5, 6, 7, 8}, {1, 1, 1, 1}});
    ASSERT_TRUE(settings.Image().has_value());
    EXPECT_EQ(settings.Image()->name, L"b.png");
    EXPECT_EQ(settings.Image()->corners, (toolkit::ShadowMargins{5, 6, 7, 8}));
    settings.ClearShadowImage();
    EXPECT_FALSE(settings.Image().has_value());
}

// Outside image mode, left = owner left − size + x offset and width = owner width + 2·size. With
// size 6 and offset 1 at origin 0, 0 and 600 by 400, that gives −5, −5, 612, 412. With size −20
// and offsets −20, 20, top = 0 + 20 + 20 = 40 and width = 360 − 40 = 320.
TEST(PlaceShadow, GrowsTheOwnerBySizeAndMovesItByTheOffsets) {
    ShadowSettings skins;  // the installer windows' values
    ASSERT_TRUE(skins.SetShadowSize(6));
    ASSERT_TRUE(skins.SetShadowOffset(1, 1));
    ShadowSettings shrunk;
    ASSERT_TRUE(shrunk.SetShadowSize(-20));
    ASSERT_TRUE(shrunk.SetShadowOffset(-20, 20));
    ShadowSettings image;
    image.SetShadowImage({L"shadow.png", {8, 9, 10, 11}, {3, 3, 3, 3}});
    ASSERT_TRUE(image.SetShadowSize(6));  // not used in image mode

    const struct {
        const char* what;
        const ShadowSettings* settings;
        int left, top, width, height;
        toolkit::ShadowPlacement expected;
    } cases[] = {
        {"skins at origin", &skins, 0, 0, 600, 400, {-5, -5, 612, 412}},
        {"skins elsewhere", &skins, 100, 50, 600, 400, {95, 45, 612, 412}},
        {"defaults", nullptr, 10, 10, 360, 180, {15, 15, 360, 180}},
        {"negative size", &shrunk, 0, 0, 360, 180, {0, 40, 320, 140}},
        {"spread swallows owner", &shrunk, 0, 0, 40, 180, {}},
        {"image corners, no offsets", &image, 100, 50, 600, 400, {92, 41, 618, 420}},
        {"owner without pixels", &skins, 0, 0, 0, 400, {}},
        {"owner beyond the cap", &skins, 0, 0, toolkit::kMaxShadowOwnerSide + 1, 400, {}},
    };
    // A null settings pointer in the table stands for default-constructed settings.
    const ShadowSettings defaults;
    for (const auto& item : cases) {
        const ShadowSettings& settings = item.settings ? *item.settings : defaults;
        EXPECT_EQ(toolkit::PlaceShadow(settings, item.left, item.top, item.width, item.height), item.expected) << item.what;
    }
}

// INT_MAX corners would overflow the width. A −1000 left corner leaves 600 − 1000 < 0. Both give
// an empty placement rather than a wrapped rectangle.
TEST(PlaceShadow, HugeImageCornersGiveNoShadowInsteadOfOverflowing) {
    ShadowSettings settings;
    settings.SetShadowImage({L"shadow.png", {INT_MAX, 0, INT_MAX, 0}, {}});
    EXPECT_TRUE(toolkit::PlaceShadow(settings, 0, 0, 600, 400).IsEmpty());
    settings.SetShadowImage({L"shadow.png", {-1000, 0, 0, 0}, {}});
    EXPECT_TRUE(toolkit::PlaceShadow(settings, 0, 0, 600, 400).IsEmpty());
    settings.SetShadowImage({L"shadow.png", {10, 10, 10, 10}, {}});
    // At INT_MAX − 5 the left edge, 10 less, still fits in an int, so a shadow is placed. At
    // INT_MIN + 5, subtracting the 10 would fall below INT_MIN, so the placement is empty.
    EXPECT_FALSE(toolkit::PlaceShadow(settings, INT_MAX - 5, 0, 600, 400).IsEmpty());
    EXPECT_TRUE(toolkit::PlaceShadow(settings, INT_MIN + 5, 0, 600, 400).IsEmpty());
}

}  // namespace
