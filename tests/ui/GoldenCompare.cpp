#include "GoldenCompare.h"

#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/TextRasterizer.h"
#include "ui/toolkit/headless/HeadlessHost.h"
#include "ui/toolkit/paint/Image.h"
#include "utils/SystemInfo.h"
#include "utils/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace toolkit::test {
namespace {

// A channel may differ by this much without counting; a picture may have
// this share of pixels that differ more (anti-aliasing across library
// versions), and none by more than kGrossDifference.
constexpr int kChannelTolerance = 16;
constexpr double kMaxDifferingShare = 0.005;
constexpr int kGrossDifference = 160;

std::wstring PicturePath(const std::string& folder, const std::string& name) {
    return Utils::Utf8ToWide(folder + "/" + name + "." + platform::RasterizerName() + ".png");
}

int ChannelDifference(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
    return worst;
}

}  // namespace

void CompareWithGolden(const GoldenFolders& folders, const std::string& name, const Bitmap& picture) {
    const std::wstring snapshot = PicturePath(folders.snapshots, name);
    const std::wstring reference = PicturePath(folders.golden, name);
    Utils::CreateDirectories(Utils::Utf8ToWide(folders.snapshots));
    ASSERT_TRUE(WritePngFile(picture, snapshot)) << Utils::WideToUtf8(snapshot);
    if (platform::ReadEnvironmentVariable(L"NOTAVION_UPDATE_GOLDEN") == L"1") {
        Utils::CreateDirectories(Utils::Utf8ToWide(folders.golden));
        ASSERT_TRUE(WritePngFile(picture, reference)) << Utils::WideToUtf8(reference);
        return;
    }
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(reference, bytes))
        << "no reference picture " << Utils::WideToUtf8(reference)
        << " (NOTAVION_UPDATE_GOLDEN=1 makes it from this run)";
    const auto golden = Image::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_NE(golden, nullptr) << Utils::WideToUtf8(reference);
    ASSERT_EQ(golden->Width(), picture.width) << name;
    ASSERT_EQ(golden->Height(), picture.height) << name;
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
                                         << Utils::WideToUtf8(snapshot);
    EXPECT_LE(worst, kGrossDifference) << name << "; see " << Utils::WideToUtf8(snapshot);
}

}  // namespace toolkit::test
