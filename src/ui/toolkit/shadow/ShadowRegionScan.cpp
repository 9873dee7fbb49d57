/*
 * Finds, for each owner row, the span from the first to the last region pixel by scanning inward
 * from both edges. A row with no region pixel keeps (width, 0).
 */
#include "ui/toolkit/shadow/ShadowRegionScan.h"

namespace toolkit {

std::vector<ShadowSpan> ScanOwnerRegion(int width, int height, const RegionPredicate& inRegion) {
    if (width < 1 || height < 1 || width > kMaxShadowOwnerSide || height > kMaxShadowOwnerSide) return {};
    std::vector<ShadowSpan> rows(static_cast<size_t>(height), ShadowSpan{width, 0});
    if (!inRegion) return rows;
    for (int y = 0; y < height; ++y) {
        int left = 0;
        while (left < width && !inRegion(left, y)) ++left;
        if (left == width) continue;
        // Stops at left, which is already known to be inside, so the span is never empty.
        int right = width - 1;
        while (right > left && !inRegion(right, y)) --right;
        rows[static_cast<size_t>(y)] = {left, right + 1};
    }
    return rows;
}

}  // namespace toolkit
