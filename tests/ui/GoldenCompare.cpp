/*
 * Compares a premultiplied picture with its reference PNG for the current rasterizer and reports
 * the result through GoogleTest. CompareWithGolden first writes the picture as a snapshot. It then
 * either overwrites the reference, when NOTAVION_UPDATE_GOLDEN is "1", or calls
 * DifferenceFromGolden. That function decodes the reference, checks its size and counts the pixels
 * whose largest channel difference (from ChannelDifference) exceeds kChannelTolerance.
 * IsWithinTolerance turns that count into a pass or a fail.
 */
#include "GoldenCompare.h"

#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/TextRasterizer.h"
#include "ui/host/headless/HeadlessHost.h"
#include "ui/toolkit/paint/Image.h"
#include "utils/SystemInfo.h"
#include "utils/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace toolkit::test {
namespace {

// For example, folder "g" and name "button" give g/button.<rasterizer name>.png.
std::wstring PicturePath(const std::string& folder, const std::string& name) {
    return Utils::Utf8ToWide(folder + "/" + name + "." + platform::RasterizerName() + ".png");
}

}  // namespace

int ChannelDifference(uint32_t a, uint32_t b) {
    int worst = 0;
    // The four byte-wide channels are compared independently; 0x80FF0000 against 0x80FB0002 gives
    // max(0, 4, 0, 2) = 4.
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
    return worst;
}

// The bound is inclusive: exactly kMaxDifferingPixels differing pixels still passes.
bool IsWithinTolerance(const GoldenDifference& difference) { return difference.differing <= kMaxDifferingPixels; }

std::optional<GoldenDifference> DifferenceFromGolden(const GoldenFolders& folders, const std::string& name,
                                                     const Bitmap& picture) {
    const std::wstring reference = PicturePath(folders.golden, name);
    std::string bytes;
    if (!platform::ReadWholeFile(reference, bytes)) {
        ADD_FAILURE() << "no reference picture " << Utils::WideToUtf8(reference)
                      << " (NOTAVION_UPDATE_GOLDEN=1 makes it from this run)";
        return std::nullopt;
    }
    // A null result means the bytes did not decode as an image.
    const auto golden = Image::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!golden || golden->Width() != picture.width || golden->Height() != picture.height) {
        ADD_FAILURE() << Utils::WideToUtf8(reference) << ": unreadable, or not " << picture.width << "x"
                      << picture.height;
        return std::nullopt;
    }
    GoldenDifference difference;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // The reference went through a straight-alpha PNG and back.
            const int channel = ChannelDifference(Premultiply(Unpremultiply(picture.At(x, y))),
                                                  golden->Pixels().At(x, y));
            difference.worst = std::max(difference.worst, channel);
            // worst records every difference, but a pixel counts as differing only when a channel
            // exceeds the tolerance.
            if (channel > kChannelTolerance) ++difference.differing;
        }
    }
    return difference;
}

void CompareWithGolden(const GoldenFolders& folders, const std::string& name, const Bitmap& picture) {
    const std::wstring snapshot = PicturePath(folders.snapshots, name);
    // The snapshot is written before any comparison, so a failing or missing reference still
    // leaves the picture to inspect.
    Utils::CreateDirectories(Utils::Utf8ToWide(folders.snapshots));
    ASSERT_TRUE(host::WritePngFile(picture, snapshot)) << Utils::WideToUtf8(snapshot);
    if (platform::ReadEnvironmentVariable(L"NOTAVION_UPDATE_GOLDEN") == L"1") {
        const std::wstring reference = PicturePath(folders.golden, name);
        Utils::CreateDirectories(Utils::Utf8ToWide(folders.golden));
        ASSERT_TRUE(host::WritePngFile(picture, reference)) << Utils::WideToUtf8(reference);
        // Update mode returns without comparing, so such a run cannot fail on a difference.
        return;
    }
    const std::optional<GoldenDifference> difference = DifferenceFromGolden(folders, name, picture);
    // DifferenceFromGolden has already added the failure, so there is nothing more to report.
    if (!difference) return;
    EXPECT_TRUE(IsWithinTolerance(*difference))
        << name << ": " << difference->differing << " pixels differ by more than " << kChannelTolerance
        << " (at most " << kMaxDifferingPixels << " may; the worst by " << difference->worst << "); see "
        << Utils::WideToUtf8(snapshot);
}

}  // namespace toolkit::test
