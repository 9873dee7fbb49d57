#pragma once
// Pictures compared with committed reference pictures ("goldens"), one per
// text rasterizer (FreeType natively, GDI under Wine), within a small
// tolerance. Every comparison also leaves the picture in a snapshot folder
// for a person to look at; NOTAVION_UPDATE_GOLDEN=1 in the environment
// writes the references anew from the run instead of comparing.
#include "ui/toolkit/paint/Bitmap.h"

#include <string>

namespace toolkit::test {

struct GoldenFolders {
    std::string golden;     // the committed references (source tree)
    std::string snapshots;  // this run's pictures (build tree)
};

// Writes picture (premultiplied) as <snapshots>/<name>.<rasterizer>.png;
// then either writes it as the reference <golden>/<name>.<rasterizer>.png
// (NOTAVION_UPDATE_GOLDEN=1) or compares it with that reference. Reports
// through GoogleTest: a missing or unreadable reference, a different size,
// too many pixels that differ beyond the channel tolerance, or one pixel
// that differs grossly, fails the calling test.
void CompareWithGolden(const GoldenFolders& folders, const std::string& name, const Bitmap& picture);

}  // namespace toolkit::test
