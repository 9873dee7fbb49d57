#include "ui/toolkit/shadow/RoundRectRegion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace toolkit {

namespace {

// Above this corner size the exact integer test would overflow 64 bits; the
// corner is then tested in floating point (no window has such corners).
constexpr int kMaxExactCorner = 4096;

}  // namespace

bool IsInRoundRectRegion(int width, int height, int ellipseWidth, int ellipseHeight, int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const int ew = std::min(std::abs(ellipseWidth), width);
    const int eh = std::min(std::abs(ellipseHeight), height);
    if (ew < 2 || eh < 2) return true;

    // Fold every corner onto the top-left one.
    const int mx = std::min(x, width - 1 - x);
    const int my = std::min(y, height - 1 - y);
    // In sixteenths of a pixel: the pixel's centre against an ellipse whose
    // semi-axes are (size + 3/8) / 2, centred on them. The 3/8 is what makes
    // the arcs land on the system's pixels (see the header).
    const int64_t a = 8LL * ew + 3;
    const int64_t b = 8LL * eh + 3;
    const int64_t px = 16LL * mx + 8 - a;
    const int64_t py = 16LL * my + 8 - b;
    if (px >= 0 || py >= 0) return true;
    if (ew <= kMaxExactCorner && eh <= kMaxExactCorner) return px * px * b * b + py * py * a * a <= a * a * b * b;
    const double nx = static_cast<double>(px) / static_cast<double>(a);
    const double ny = static_cast<double>(py) / static_cast<double>(b);
    return nx * nx + ny * ny <= 1.0;
}

RegionPredicate MakeRoundRectRegion(int width, int height, int ellipseWidth, int ellipseHeight) {
    return [=](int x, int y) { return IsInRoundRectRegion(width, height, ellipseWidth, ellipseHeight, x, y); };
}

}  // namespace toolkit
