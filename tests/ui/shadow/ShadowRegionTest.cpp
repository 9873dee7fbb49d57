// The owner region scan and the rounded-rectangle region of the headless
// host.
#include "ui/toolkit/shadow/RoundRectRegion.h"
#include "ui/toolkit/shadow/ShadowRegionScan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using toolkit::ShadowSpan;

// The region as text, one line per row, "#" inside.
std::vector<std::string> Draw(int width, int height, int ellipseWidth, int ellipseHeight) {
    // Each pixel is asked of IsInRoundRectRegion on its own, and "#" or "." is written for it, so
    // a whole region can be compared as a picture, one string per row.
    std::vector<std::string> lines;
    for (int y = 0; y < height; ++y) {
        std::string line;
        for (int x = 0; x < width; ++x) line += toolkit::IsInRoundRectRegion(width, height, ellipseWidth, ellipseHeight, x, y) ? '#' : '.';
        lines.push_back(line);
    }
    return lines;
}

// Shapes that Wine's CreateRoundRectRgn(0, 0, w + 1, h + 1, cw, ch) gives
// (read back with PtInRegion).
TEST(ShadowRoundRectRegion, MatchesTheSystemsCornerShapes) {
    const std::string full20(20, '#');
    // With a 10 by 10 ellipse on a 20 by 12 window, three rows at each end are cut. The first row
    // keeps x from 3 to 16, 14 pixels, and rows 3 to 8 are full.
    EXPECT_EQ(Draw(20, 12, 10, 10), (std::vector<std::string>{
                                        "...##############...",
                                        "..################..",
                                        ".##################.",
                                        full20, full20, full20, full20, full20, full20,
                                        ".##################.",
                                        "..################..",
                                        "...##############...",
                                    }));
    // An ellipse wider and taller than the 9 by 9 window still gives a symmetric shape inside the
    // window. Only rows 3 to 5 reach both edges.
    EXPECT_EQ(Draw(9, 9, 20, 20), (std::vector<std::string>{
                                      "...###...",
                                      ".#######.",
                                      ".#######.",
                                      "#########",
                                      "#########",
                                      "#########",
                                      ".#######.",
                                      ".#######.",
                                      "...###...",
                                  }));
    // Small ellipses cut only the first and last rows: 7 by 5 drops two pixels at each end of
    // them.
    std::vector<std::string> wide(16, std::string(16, '#'));
    wide.front() = wide.back() = "..############..";
    EXPECT_EQ(Draw(16, 16, 7, 5), wide);
    // A 6 by 4 ellipse drops one pixel at each end of the first and last rows.
    std::vector<std::string> flat(12, std::string(20, '#'));
    flat.front() = flat.back() = ".##################.";
    EXPECT_EQ(Draw(20, 12, 6, 4), flat);
}

// The cases include corner sizes of zero, one zero component and a negative width. For each, the
// four corner pixels and the centre of a 600 by 400 window stay inside, and a point one past each
// edge is outside.
TEST(ShadowRoundRectRegion, TheSkinsCornersCutNoPixelAndNothingLiesOutsideTheWindow) {
    for (const auto& corner : {std::pair{1, 0}, std::pair{2, 2}, std::pair{0, 0}, std::pair{-1, 7}}) {
        const auto region = toolkit::MakeRoundRectRegion(600, 400, corner.first, corner.second);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{599, 0}, std::pair{0, 399}, std::pair{599, 399}, std::pair{300, 200}}) {
            EXPECT_TRUE(region(x, y)) << corner.first << "," << corner.second << " at " << x << "," << y;
        }
        for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{600, 0}, std::pair{0, 400}, std::pair{0, -1}}) {
            EXPECT_FALSE(region(x, y)) << corner.first << "," << corner.second << " at " << x << "," << y;
        }
    }
}

// A row's span runs from its first inside x to one past its last inside x. A row with nothing
// inside is recorded as {width, 0}, so its start lies past its end. Gaps between the ends are not
// recorded.
TEST(ShadowRegionScan, RecordsTheOuterSpanOfEachRow) {
    // A ring: row 1 has a gap in the middle, which stays inside the span.
    const std::vector<std::string> shape = {
        "..##..",
        ".#..#.",
        "......",
        "#.....",
    };
    // The predicate indexes the picture as shape[y][x], so the scan must keep x and y within the
    // given size.
    const auto rows = toolkit::ScanOwnerRegion(6, 4, [&](int x, int y) { return shape[y][x] == '#'; });
    EXPECT_EQ(rows, (std::vector<ShadowSpan>{{2, 4}, {1, 5}, {6, 0}, {0, 1}}));
}

TEST(ShadowRegionScan, AWindowWithoutARegionHasOnlyEmptyRows) {
    // A null predicate gives the same rows as one that answers false everywhere: {5, 0} for each
    // of the three rows.
    EXPECT_EQ(toolkit::ScanOwnerRegion(5, 3, nullptr), (std::vector<ShadowSpan>(3, ShadowSpan{5, 0})));
    EXPECT_EQ(toolkit::ScanOwnerRegion(5, 3, [](int, int) { return false; }), (std::vector<ShadowSpan>(3, ShadowSpan{5, 0})));
}

TEST(ShadowRegionScan, NeverAsksOutsideTheWindowAndRefusesAbsurdSizes) {
    // Any query outside 0..6 by 0..4 is counted, so the scan is shown to ask only in-window
    // pixels.
    int outside = 0;
    toolkit::ScanOwnerRegion(7, 5, [&](int x, int y) {
        if (x < 0 || x >= 7 || y < 0 || y >= 5) ++outside;
        return x == 3;
    });
    EXPECT_EQ(outside, 0);
    // A zero width, a negative height or a side above kMaxShadowOwnerSide gives an empty vector
    // and no rows.
    EXPECT_TRUE(toolkit::ScanOwnerRegion(0, 5, nullptr).empty());
    EXPECT_TRUE(toolkit::ScanOwnerRegion(5, -1, nullptr).empty());
    EXPECT_TRUE(toolkit::ScanOwnerRegion(toolkit::kMaxShadowOwnerSide + 1, 1, nullptr).empty());
    // The cap itself is allowed: a window exactly kMaxShadowOwnerSide wide with one row yields one
    // span.
    EXPECT_EQ(toolkit::ScanOwnerRegion(toolkit::kMaxShadowOwnerSide, 1, nullptr).size(), 1u);
}

// These rows match the Draw picture of the same region: row 0 spans 3 to 17, row 1 spans 2 to 18,
// row 5 spans the full 0 to 20, and the last row mirrors the first.
TEST(ShadowRegionScan, ARoundedWindowGetsItsCornersCut) {
    const auto rows = toolkit::ScanOwnerRegion(20, 12, toolkit::MakeRoundRectRegion(20, 12, 10, 10));
    EXPECT_EQ(rows.front(), (ShadowSpan{3, 17}));
    EXPECT_EQ(rows[1], (ShadowSpan{2, 18}));
    EXPECT_EQ(rows[5], (ShadowSpan{0, 20}));
    EXPECT_EQ(rows.back(), (ShadowSpan{3, 17}));
}

}  // namespace
