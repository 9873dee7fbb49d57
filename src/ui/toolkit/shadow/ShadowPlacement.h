#pragma once
// Where the shadow window goes and how large its bitmap is, for an owner
// window's rectangle in any coordinate space (the result is in the same
// space).
#include "ui/toolkit/shadow/ShadowLimits.h"
#include "ui/toolkit/shadow/ShadowSettings.h"

namespace toolkit {

struct ShadowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // An empty placement means: no shadow to show (the spread swallows the
    // owner, or a cap of ShadowLimits.h is exceeded).
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const ShadowPlacement&) const = default;
};

// Computed shadow: the owner grown by the size on every edge, moved by the
// offsets: (left + x offset - size, top + y offset - size), (width + 2 size)
// x (height + 2 size). Image mode: the owner grown by the image corners,
// without the offsets. Returns an empty placement (all zero) when the owner
// has no pixels or exceeds kMaxShadowOwnerSide on a side, when image corners
// would spread it by more than twice that cap, or when the result would have
// no pixels or more than kMaxShadowBitmapPixels.
ShadowPlacement PlaceShadow(const ShadowSettings& settings, int ownerLeft, int ownerTop, int ownerWidth, int ownerHeight);

}  // namespace toolkit
