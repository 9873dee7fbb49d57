// Pictures of the full test skin compared with reference pictures, per
// text rasterizer (FreeType natively, GDI under Wine), within a small
// tolerance. NOTAVION_UPDATE_GOLDEN=1 writes the references anew; every run
// leaves its pictures in the snapshot folder for a person to look at.
#include "ToolkitFixture.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/TextRasterizer.h"
#include "utils/SystemInfo.h"
#include "ui/toolkit/controls/CProgressUI.h"
#include "ui/toolkit/paint/Image.h"
#include "ui/toolkit/window/ControlOperations.h"
#include "ui/toolkit/window/Messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace toolkit {
namespace {

using test::FullSkin;

// A channel may differ by this much without counting; a picture may have
// this share of pixels that differ more (anti-aliasing across library
// versions), and none by more than kGrossDifference.
constexpr int kChannelTolerance = 16;
constexpr double kMaxDifferingShare = 0.005;
constexpr int kGrossDifference = 160;

std::wstring GoldenPath(const std::string& name) {
    return Utils::Utf8ToWide(NOTAVION_TEST_GOLDEN_DIR "/" + name + "." + platform::RasterizerName() + ".png");
}

std::wstring SnapshotPath(const std::string& name) {
    return Utils::Utf8ToWide(NOTAVION_TEST_SNAPSHOT_DIR "/" + name + "." + platform::RasterizerName() + ".png");
}

int ChannelDifference(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
    return worst;
}

void CompareWithGolden(const std::string& name, const Bitmap& picture) {
    Utils::CreateDirectories(Utils::Utf8ToWide(NOTAVION_TEST_SNAPSHOT_DIR));
    ASSERT_TRUE(WritePngFile(picture, SnapshotPath(name)));
    if (platform::ReadEnvironmentVariable(L"NOTAVION_UPDATE_GOLDEN") == L"1") {
        Utils::CreateDirectories(Utils::Utf8ToWide(NOTAVION_TEST_GOLDEN_DIR));
        ASSERT_TRUE(WritePngFile(picture, GoldenPath(name)));
        return;
    }
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(GoldenPath(name), bytes))
        << "no reference picture " << Utils::WideToUtf8(GoldenPath(name))
        << " (NOTAVION_UPDATE_GOLDEN=1 makes it from this run)";
    const auto golden = Image::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_NE(golden, nullptr);
    ASSERT_EQ(golden->Width(), picture.width);
    ASSERT_EQ(golden->Height(), picture.height);
    size_t differing = 0;
    int worst = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // The reference went through a straight-alpha PNG and back.
            const int difference = ChannelDifference(Premultiply(Unpremultiply(picture.At(x, y))),
                                                     golden->Pixels().At(x, y));
            worst = std::max(worst, difference);
            if (difference > kChannelTolerance) ++differing;
        }
    }
    const double share = static_cast<double>(differing) / (picture.width * picture.height);
    EXPECT_LE(share, kMaxDifferingShare) << name << ": " << differing << " pixels differ; see "
                                         << Utils::WideToUtf8(SnapshotPath(name));
    EXPECT_LE(worst, kGrossDifference) << name;
}

TEST(Golden, TheFullTestSkinInItsStates) {
    struct Case {
        std::string name;
        float scale;
        std::function<void(FullSkin&)> act;
    };
    const Case cases[] = {
        {"full-page0", 1.0f, [](FullSkin&) {}},
        {"full-page0-hot", 1.0f, [](FullSkin& skin) { ASSERT_TRUE(skin.host->MoveTo(L"go")); }},
        {"full-page0-pushed-focus", 1.0f,
         [](FullSkin& skin) {
             skin.host->PressKey(kVkTab);
             skin.host->PressKey(kVkTab);
             skin.host->PressKey(kVkTab);
             ASSERT_TRUE(skin.host->MoveTo(L"go"));
             skin.host->PressAt(Point{skin[L"go"]->GetPos().left + 20, skin[L"go"]->GetPos().top + 18});
         }},
        {"full-page1", 1.0f,
         [](FullSkin& skin) {
             ShowTabPage(skin[L"pages"], 1, false);
             SetProgressValue(skin[L"bar"], 40);
             skin.host->Advance(48);
         }},
        {"full-page0-200", 2.0f, [](FullSkin&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FullSkin skin(c.scale);
        ASSERT_TRUE(skin.loaded);
        c.act(skin);
        CompareWithGolden(c.name, skin.host->Render());
    }
}

// After a tick of the animation only its rectangle is painted again.
TEST(Golden, ATickRepaintsOnlyTheAnimation) {
    FullSkin skin;
    ShowTabPage(skin[L"pages"], 1, false);
    const Bitmap before = skin.host->Render();
    skin.host->Advance(24);
    const Bitmap& after = skin.host->Render();
    EXPECT_EQ(skin.host->Repainted(), skin[L"anim"]->GetPos());
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            if (!skin[L"anim"]->GetPos().Contains(Point{x, y})) {
                ASSERT_EQ(after.At(x, y), before.At(x, y));
            }
        }
    }
}

}  // namespace
}  // namespace toolkit
