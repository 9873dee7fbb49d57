#pragma once
// The first step of the shadow: where the owner window's region lies, row by
// row. The region itself comes from the host (the window's real region on
// Windows, RoundRectRegion.h elsewhere) as a predicate.
#include "ui/toolkit/shadow/ShadowLimits.h"

#include <functional>
#include <vector>

namespace toolkit {

// Columns [start, end) of one row. Empty when start >= end; the empty row of
// an owner W pixels wide is written (W, 0).
struct ShadowSpan {
    int start = 0;
    int end = 0;

    bool IsEmpty() const { return start >= end; }
    bool operator==(const ShadowSpan&) const = default;
};

// Whether owner pixel (x, y), relative to the window's top-left corner,
// belongs to the window's region.
using RegionPredicate = std::function<bool(int x, int y)>;

// For each owner row y (0 to height - 1): from the leftmost pixel of the
// region (scanning from 0) to one past the rightmost (scanning from
// width - 1 down to the leftmost), so a gap inside a row is not a hole.
// A row without any region pixel gets (width, 0); an empty predicate (a
// window without a region) gives only such rows, and so no shadow.
// Returns no rows when width or height is below 1 or above
// kMaxShadowOwnerSide.
std::vector<ShadowSpan> ScanOwnerRegion(int width, int height, const RegionPredicate& inRegion);

}  // namespace toolkit
