#pragma once
// Pictures compared with committed reference pictures ("goldens"), one per
// text rasterizer (FreeType natively, GDI under Wine), within a small
// tolerance. Every comparison also leaves the picture in a snapshot folder
// for a person to look at; NOTAVION_UPDATE_GOLDEN=1 in the environment
// writes the references anew from the run instead of comparing.
#include "ui/toolkit/paint/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace toolkit::test {

struct GoldenFolders {
    std::string golden;     // the committed references (source tree)
    std::string snapshots;  // this run's pictures (build tree)
};

// How a picture differs from its reference. The references are made per
// rasterizer, on the machines the suite runs on, so a picture that is right
// matches its reference nearly to the bit: a channel may differ by
// kChannelTolerance, and at most kMaxDifferingPixels pixels may differ
// more. A text changed in one digit changes dozens of pixels.
struct GoldenDifference {
    size_t differing = 0;  // pixels with a channel beyond the tolerance
    int worst = 0;         // the largest channel difference
};
constexpr int kChannelTolerance = 4;
constexpr size_t kMaxDifferingPixels = 20;
bool IsWithinTolerance(const GoldenDifference& difference);

// The largest difference of one channel (alpha, red, green, blue) between
// two pixels of the same form: the one pixel comparer of the picture tests.
int ChannelDifference(uint32_t a, uint32_t b);

// How picture (premultiplied) differs from the reference
// <golden>/<name>.<rasterizer>.png; nothing (and a GoogleTest failure) when
// the reference is missing, unreadable or of another size.
std::optional<GoldenDifference> DifferenceFromGolden(const GoldenFolders& folders, const std::string& name,
                                                     const Bitmap& picture);

// Writes picture (premultiplied) as <snapshots>/<name>.<rasterizer>.png;
// then either writes it as the reference <golden>/<name>.<rasterizer>.png
// (NOTAVION_UPDATE_GOLDEN=1) or compares it with that reference. Reports
// through GoogleTest: a missing or unreadable reference, a different size,
// or a difference beyond the tolerance fails the calling test.
void CompareWithGolden(const GoldenFolders& folders, const std::string& name, const Bitmap& picture);

}  // namespace toolkit::test
