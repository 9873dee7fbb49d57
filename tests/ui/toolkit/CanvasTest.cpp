// The painter on tiny bitmaps: every image key, fills, anti-aliased
// rounded borders, the clip stack, the device scale.
#include "ui/host/headless/HeadlessHost.h"
#include "ui/toolkit/paint/Canvas.h"
#include "ui/toolkit/paint/Image.h"
#include "ui/toolkit/paint/ImageValue.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>

namespace toolkit {
namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF,
                   kBlack = 0xFF000000;

// An image from rows of straight colours.
Image MakeImage(std::initializer_list<std::initializer_list<uint32_t>> rows) {
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.begin()->size());
    Bitmap pixels(width, height);
    int y = 0;
    for (const auto& row : rows) {
        int x = 0;
        for (const uint32_t color : row) pixels.Row(y)[x++] = Premultiply(color);
        ++y;
    }
    return Image(std::move(pixels));
}

// A PNG file of straight RGBA bytes, top row first.
std::string EncodePng(const std::vector<uint8_t>& rgba, int width, int height) {
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            picture.Row(y)[x] = Premultiply(uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
        }
    }
    return host::EncodePng(picture);
}

uint32_t Alpha(uint32_t pixel) { return pixel >> 24; }

// An image value naming some image, with the keys' defaults.
ImageValue AnImage() {
    ImageValue value;
    value.file = L"x";
    return value;
}

TEST(Canvas, AStretchedImageIsResampledNotRepeated) {
    const Image image = MakeImage({{kBlack, kWhite}});
    Bitmap target(8, 1);
    Canvas canvas(target);
    canvas.DrawImage(image, Rect{0, 0, 8, 1}, AnImage());
    // Nearest neighbour would give four black and four white pixels.
    int between = 0;
    for (int x = 0; x < 8; ++x) {
        const uint32_t red = target.At(x, 0) >> 16 & 0xFF;
        if (red > 10 && red < 245) ++between;
        EXPECT_EQ(Alpha(target.At(x, 0)), 255u);
    }
    EXPECT_GE(between, 2);
    EXPECT_LT(target.At(0, 0) & 0xFF, target.At(7, 0) & 0xFF);
}

// A sharp filter overshoots at a hard edge; what it leaves must still be
// premultiplied, or blending carries one channel into the next.
TEST(Canvas, ResamplingAHardEdgeKeepsPixelsPremultiplied) {
    const Image image = MakeImage({{kWhite, 0x00000000, kWhite, 0x00000000, kRed}});
    for (const int width : {3, 7, 13, 40}) {
        const Bitmap& scaled = image.Scaled(Rect{0, 0, 5, 1}, Size{width, 3});
        for (const uint32_t pixel : scaled.pixels) {
            const uint32_t a = pixel >> 24;
            EXPECT_LE(pixel >> 16 & 0xFF, a);
            EXPECT_LE(pixel >> 8 & 0xFF, a);
            EXPECT_LE(pixel & 0xFF, a);
        }
    }
}

TEST(Canvas, NineGridKeepsCornersAndStretchesTheRest) {
    const Image image = MakeImage({{kRed, kGreen, kRed}, {kGreen, kBlue, kGreen}, {kRed, kGreen, kRed}});
    ImageValue value = AnImage();
    value.corner = Rect{1, 1, 1, 1};
    Bitmap target(9, 7);
    Canvas canvas(target);
    canvas.DrawImage(image, Rect{0, 0, 9, 7}, value);
    for (const auto& [x, y] : {std::pair{0, 0}, {8, 0}, {0, 6}, {8, 6}}) EXPECT_EQ(target.At(x, y), kRed) << x << "," << y;
    for (const auto& [x, y] : {std::pair{4, 0}, {4, 6}, {0, 3}, {8, 3}}) EXPECT_EQ(target.At(x, y), kGreen) << x << "," << y;
    EXPECT_EQ(target.At(4, 3), kBlue);

    value.hole = true;
    Bitmap holed(9, 7);
    Canvas holedCanvas(holed);
    holedCanvas.DrawImage(image, Rect{0, 0, 9, 7}, value);
    EXPECT_EQ(holed.At(4, 3), 0u);
    EXPECT_EQ(holed.At(4, 0), kGreen);
}

TEST(Canvas, TilesRepeatAtTheImagesOwnSize) {
    const Image row = MakeImage({{kRed, kBlue}});
    ImageValue across = AnImage();
    across.xtiled = true;
    Bitmap wide(5, 2);
    Canvas wideCanvas(wide);
    wideCanvas.DrawImage(row, Rect{0, 0, 5, 2}, across);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(wide.At(x, 1), x % 2 ? kBlue : kRed) << x;

    const Image column = MakeImage({{kRed}, {kBlue}});
    ImageValue down = AnImage();
    down.ytiled = true;
    Bitmap tall(1, 5);
    Canvas tallCanvas(tall);
    tallCanvas.DrawImage(column, Rect{0, 0, 1, 5}, down);
    for (int y = 0; y < 5; ++y) EXPECT_EQ(tall.At(0, y), y % 2 ? kBlue : kRed) << y;
}

TEST(Canvas, DestPlacesTheImageInsideTheControlAndFadeLightensIt) {
    const Image image = MakeImage({{kWhite}});
    ImageValue value = AnImage();
    value.dest = Rect{1, 1, 3, 2};
    value.fade = 128;
    Bitmap target(6, 4);
    Canvas canvas(target);
    canvas.DrawImage(image, Rect{2, 1, 6, 4}, value);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 3 && x < 5 && y == 2;
            EXPECT_EQ(Alpha(target.At(x, y)), inside ? 128u : 0u) << x << "," << y;
        }
    }
}

TEST(Image, TheMaskColourBecomesTransparent) {
    // Magenta, green, magenta with half alpha: the mask compares colour only.
    const std::vector<uint8_t> rgba = {255, 0, 255, 255, 0, 255, 0, 255, 255, 0, 255, 128};
    const std::string png = EncodePng(rgba, 3, 1);
    const auto bytes = reinterpret_cast<const uint8_t*>(png.data());
    const auto masked = Image::Decode(bytes, png.size(), 0xFFFF00FFu);
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked->Pixels().At(0, 0), 0u);
    EXPECT_EQ(masked->Pixels().At(1, 0), kGreen);
    EXPECT_EQ(masked->Pixels().At(2, 0), 0u);
    const auto plain = Image::Decode(bytes, png.size());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Pixels().At(0, 0), 0xFFFF00FFu);
    EXPECT_EQ(plain->Pixels().At(2, 0), Premultiply(0x80FF00FFu));
}

TEST(Image, BytesThatAreNotAPngGiveNoImage) {
    const std::string notPng = "GIF89a\x01\x00\x01\x00";
    EXPECT_EQ(Image::Decode(reinterpret_cast<const uint8_t*>(notPng.data()), notPng.size()), nullptr);
    EXPECT_EQ(Image::Decode(nullptr, 0), nullptr);
    std::string png = EncodePng(std::vector<uint8_t>(4 * 4 * 4, 200), 4, 4);
    const std::string whole = png;
    png.resize(png.size() / 2);
    EXPECT_EQ(Image::Decode(reinterpret_cast<const uint8_t*>(png.data()), png.size()), nullptr);
    // A chunk that claims more bytes than the file has (here 2 GiB).
    std::string claiming = whole;
    const size_t idat = claiming.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    claiming.replace(idat - 4, 4, "\x7F\xFF\xFF\xFF");
    EXPECT_EQ(Image::Decode(reinterpret_cast<const uint8_t*>(claiming.data()), claiming.size()), nullptr);
    EXPECT_NE(Image::Decode(reinterpret_cast<const uint8_t*>(whole.data()), whole.size()), nullptr);
}

TEST(ImageCache, ReadsEachNameOnceAndRemembersMissingOnes) {
    const std::string png = EncodePng(std::vector<uint8_t>(4, 255), 1, 1);
    std::vector<std::wstring> reads;
    ImageCache cache([&](std::wstring_view name) -> std::optional<std::vector<uint8_t>> {
        reads.emplace_back(name);
        if (name != L"a.png") return std::nullopt;
        return std::vector<uint8_t>(png.begin(), png.end());
    });
    EXPECT_NE(cache.Get(L"a.png"), nullptr);
    EXPECT_EQ(cache.Get(L"a.png"), cache.Get(L"a.png"));
    EXPECT_EQ(cache.Get(L"missing.png"), nullptr);
    EXPECT_EQ(cache.Get(L"missing.png"), nullptr);
    // A missing name is looked for once at each density, then remembered.
    EXPECT_EQ(reads, (std::vector<std::wstring>{L"a.png", L"missing.png", L"missing@1.5x.png", L"missing@2x.png"}));
}

// Which render a window at a device scale draws: the smallest density at or
// above the scale that exists, else the largest below it.
TEST(ImageCache, TakesTheNearestRenderAtOrAboveTheScale) {
    struct Case {
        float scale;
        std::vector<std::wstring> present;
        std::wstring chosen;  // empty: none
    };
    const Case cases[] = {
        {1.0f, {L"a.png", L"a@1.5x.png", L"a@2x.png"}, L"a.png"},
        {1.25f, {L"a.png", L"a@1.5x.png", L"a@2x.png"}, L"a@1.5x.png"},
        {1.5f, {L"a.png", L"a@1.5x.png", L"a@2x.png"}, L"a@1.5x.png"},
        {1.497f, {L"a.png", L"a@1.5x.png", L"a@2x.png"}, L"a@1.5x.png"},
        {1.75f, {L"a.png", L"a@1.5x.png", L"a@2x.png"}, L"a@2x.png"},
        {2.0f, {L"a.png", L"a@1.5x.png", L"a@2x.png"}, L"a@2x.png"},
        {3.0f, {L"a.png", L"a@1.5x.png", L"a@2x.png"}, L"a@2x.png"},
        {1.5f, {L"a.png", L"a@2x.png"}, L"a@2x.png"},      // up, not down, when 1.5 is missing
        {2.0f, {L"a.png", L"a@1.5x.png"}, L"a@1.5x.png"},  // else the largest below
        {2.0f, {L"a.png"}, L"a.png"},
        {1.0f, {L"a@2x.png"}, L"a@2x.png"},
        {2.0f, {}, L""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& test = cases[i];
        SCOPED_TRACE(::testing::Message() << "case " << i << ", scale " << test.scale);
        std::map<std::wstring, std::string> files;
        // Each render 2 pixels wide per density unit, so its width tells which was read.
        for (const std::wstring& name : test.present) {
            const int width = name.find(L"@2x") != std::wstring::npos     ? 4
                              : name.find(L"@1.5x") != std::wstring::npos ? 3
                                                                            : 2;
            files[name] = EncodePng(std::vector<uint8_t>(width * 2 * 4, 255), width, 2);
        }
        ImageCache cache(
            [&](std::wstring_view name) -> std::optional<std::vector<uint8_t>> {
                const auto found = files.find(std::wstring(name));
                if (found == files.end()) return std::nullopt;
                return std::vector<uint8_t>(found->second.begin(), found->second.end());
            },
            test.scale);
        const auto image = cache.Get(L"a.png");
        if (test.chosen.empty()) {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        ASSERT_NE(image, nullptr);
        const float density = test.chosen.find(L"@2x") != std::wstring::npos     ? 2.0f
                              : test.chosen.find(L"@1.5x") != std::wstring::npos ? 1.5f
                                                                                   : 1.0f;
        EXPECT_EQ(image->Density(), density);
        EXPECT_EQ(image->Width(), static_cast<int>(2 * density));
        EXPECT_EQ(image->LogicalWidth(), 2);  // every render is the same image to the skin
    }
}

TEST(ImageCache, ArtVariantNamesKeepTheFolderAndExtension) {
    EXPECT_EQ(ArtVariantName(L"res\\mainWnd\\bg1.png", L"@2x"), L"res\\mainWnd\\bg1@2x.png");
    EXPECT_EQ(ArtVariantName(L"res/a.b/frame", L"@1.5x"), L"res/a.b/frame@1.5x");
    EXPECT_EQ(ArtVariantName(L"x.png", L""), L"x.png");
}

// Past its bytes the cache lets the least recently used image go; it is
// read and decoded again when asked for, and a pointer given out stays good.
TEST(ImageCache, KeepsTheRecentlyUsedWithinItsBytesAndDecodesTheRestAgain) {
    const std::string png = EncodePng(std::vector<uint8_t>(8 * 8 * 4, 255), 8, 8);  // 256 bytes decoded
    const std::string large = EncodePng(std::vector<uint8_t>(16 * 16 * 4, 255), 16, 16);  // 1024 bytes
    std::vector<std::wstring> reads;
    ImageCache cache(
        [&](std::wstring_view name) -> std::optional<std::vector<uint8_t>> {
            reads.emplace_back(name);
            const std::string& bytes = name == L"large.png" ? large : png;
            return std::vector<uint8_t>(bytes.begin(), bytes.end());
        },
        1.0f, 600);
    cache.Get(L"a.png");
    cache.Get(L"b.png");
    cache.Get(L"a.png");                         // a is now the more recent
    const auto c = cache.Get(L"c.png");          // over 600 bytes: b goes
    cache.Get(L"a.png");
    EXPECT_EQ(reads, (std::vector<std::wstring>{L"a.png", L"b.png", L"c.png"}));
    cache.Get(L"b.png");                         // read again; c goes
    const auto big = cache.Get(L"large.png");    // alone beyond the bytes: kept alone
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Width(), 16);
    EXPECT_EQ(cache.Get(L"large.png"), big);
    cache.Get(L"a.png");
    EXPECT_EQ(reads, (std::vector<std::wstring>{L"a.png", L"b.png", L"c.png", L"b.png", L"large.png", L"a.png"}));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Width(), 8);
    EXPECT_EQ(c->Pixels().pixels.size(), 64u);
}

TEST(Canvas, RoundedBordersAreAntiAliasedAndStraightEdgesSolid) {
    Bitmap target(20, 20);
    Canvas canvas(target);
    canvas.DrawBorder(Rect{0, 0, 20, 20}, 1, kBlack, Size{10, 10});
    EXPECT_EQ(Alpha(target.At(10, 0)), 255u);  // the top edge's middle
    EXPECT_EQ(Alpha(target.At(0, 10)), 255u);
    EXPECT_EQ(Alpha(target.At(10, 10)), 0u);   // inside
    EXPECT_EQ(Alpha(target.At(0, 0)), 0u);     // cut off by the curve
    int partial = 0;
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            const uint32_t a = Alpha(target.At(x, y));
            if (a > 0 && a < 255) ++partial;
        }
    }
    EXPECT_GE(partial, 3);

    Bitmap square(6, 6);
    Canvas squareCanvas(square);
    squareCanvas.DrawBorder(Rect{0, 0, 6, 6}, 2, kBlack, Size{});
    EXPECT_EQ(Alpha(square.At(0, 0)), 255u);
    EXPECT_EQ(Alpha(square.At(1, 3)), 255u);
    EXPECT_EQ(Alpha(square.At(2, 2)), 0u);
}

TEST(Canvas, TheClipIsSavedAndRestored) {
    Bitmap target(6, 6);
    Canvas canvas(target);
    canvas.Save();
    canvas.IntersectClip(Rect{2, 2, 4, 4});
    canvas.FillRect(Rect{-5, -5, 10, 10}, kRed);
    EXPECT_EQ(canvas.ClipBounds(), (Rect{2, 2, 4, 4}));
    canvas.Restore();
    canvas.Restore();  // one too many: nothing happens
    canvas.FillRect(Rect{0, 0, 1, 1}, kBlue);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const uint32_t expected = x == 0 && y == 0 ? kBlue : (x >= 2 && x < 4 && y >= 2 && y < 4) ? kRed : 0u;
            EXPECT_EQ(target.At(x, y), expected) << x << "," << y;
        }
    }
}

TEST(Canvas, TranslucentFillsBlendOverWhatIsThere) {
    Bitmap target(1, 1);
    Canvas canvas(target);
    canvas.FillRect(Rect{0, 0, 1, 1}, kWhite);
    canvas.FillRect(Rect{0, 0, 1, 1}, 0x80000000);
    const uint32_t pixel = target.At(0, 0);
    EXPECT_EQ(Alpha(pixel), 255u);
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 127, 1);
}

TEST(Canvas, TheScaleAppliesToWhatTheSkinMeasures) {
    const Image image = MakeImage({{kRed, kGreen, kRed}, {kGreen, kBlue, kGreen}, {kRed, kGreen, kRed}});
    ImageValue value = AnImage();
    value.corner = Rect{1, 1, 1, 1};
    Bitmap target(10, 10);
    Canvas canvas(target, 2.0f);
    EXPECT_EQ(canvas.Scaled(1), 2);
    EXPECT_EQ(canvas.Scaled(7), 14);
    canvas.DrawImage(image, Rect{0, 0, 10, 10}, value);
    // Corners two device pixels wide at 200 %.
    EXPECT_EQ(target.At(1, 1), kRed);
    EXPECT_EQ(target.At(8, 8), kRed);
    EXPECT_NE(target.At(2, 2), kRed);
}

// A render at the canvas's density is drawn pixel for pixel: a nine-grid
// of a 2× render at 200 % copies every pixel, its corners in skin pixels
// taken as two of its own. The same art at 1× is resampled up, and its
// hard edge between red and green becomes a ramp.
TEST(Canvas, ARenderAtTheScaleIsDrawnPixelForPixel) {
    Bitmap pixels(6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) pixels.Row(y)[x] = Premultiply(x < 2 || y < 2 ? kRed : x == 2 ? kBlue : kGreen);
    const Image render(std::move(pixels), 2.0f);
    EXPECT_EQ(render.LogicalWidth(), 3);
    ImageValue value = AnImage();
    value.corner = Rect{1, 1, 1, 1};
    Bitmap target(6, 6);
    Canvas canvas(target, 2.0f);
    canvas.DrawImage(render, Rect{0, 0, 6, 6}, value);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(target.At(x, y), render.Pixels().At(x, y)) << x << "," << y;

    const Image oneX = MakeImage({{kRed, kRed, kRed}, {kRed, kGreen, kGreen}, {kRed, kGreen, kGreen}});
    Bitmap stretched(6, 6);
    Canvas plain(stretched, 2.0f);
    plain.DrawImage(oneX, Rect{0, 0, 6, 6}, AnImage());
    const uint32_t edge = stretched.At(2, 4);
    EXPECT_NE(edge, kRed);
    EXPECT_NE(edge, kGreen);
}

}  // namespace
}  // namespace toolkit
