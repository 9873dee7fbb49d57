/*
 * Turns an owner rectangle and the shadow settings into the shadow window's rectangle, grown by
 * the image corners in image mode or by the size and moved by the offsets otherwise. The sums are
 * done in 64 bits, so extreme corners or coordinates hit the caps instead of wrapping.
 */
#include "ui/toolkit/shadow/ShadowPlacement.h"

#include <climits>
#include <cstdint>

namespace toolkit {

namespace {

// Image corners come from the skin unchecked: nothing beyond this spread is
// drawn, like the computed shadow's own limit.
constexpr int64_t kMaxImageSpread = 2LL * kMaxShadowOwnerSide;

bool Fits(int64_t value) { return value >= INT_MIN && value <= INT_MAX; }

}  // namespace

ShadowPlacement PlaceShadow(const ShadowSettings& settings, int ownerLeft, int ownerTop, int ownerWidth, int ownerHeight) {
    if (ownerWidth < 1 || ownerHeight < 1 || ownerWidth > kMaxShadowOwnerSide || ownerHeight > kMaxShadowOwnerSide) return {};
    int64_t x, y, width, height;
    if (const auto& image = settings.Image()) {
        const ShadowMargins& c = image->corners;
        width = int64_t{ownerWidth} + c.left + c.right;
        height = int64_t{ownerHeight} + c.top + c.bottom;
        x = int64_t{ownerLeft} - c.left;
        y = int64_t{ownerTop} - c.top;
        // Caps width and height at 49152 (16384 + 32768) each, which keeps width * height below
        // from overflowing 64 bits however large the corners are. Negative corners are left to the
        // checks below.
        if (width > ownerWidth + kMaxImageSpread || height > ownerHeight + kMaxImageSpread) return {};
    } else {
        const int size = settings.Size();
        width = int64_t{ownerWidth} + 2 * size;
        height = int64_t{ownerHeight} + 2 * size;
        x = int64_t{ownerLeft} + settings.XOffset() - size;
        y = int64_t{ownerTop} + settings.YOffset() - size;
    }
    // Example: a 30-pixel-wide owner with size -20 gets width -10 and no shadow.
    if (width < 1 || height < 1 || width * height > kMaxShadowBitmapPixels || !Fits(x) || !Fits(y)) return {};
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace toolkit
