#pragma once
// Caps on the shadow's sizes. Window sizes come from the system and image
// corners from the skin; beyond these no shadow is made (every function
// returns its empty result), so that a bogus size cannot make the shadow
// allocate or loop without bound.
#include <cstdint>

namespace toolkit {

// The largest owner width or height a shadow is made for (no screen is that
// large).
inline constexpr int kMaxShadowOwnerSide = 16384;

// The most pixels a shadow bitmap may have (256 MiB; a window filling an 8K
// screen needs about half). Larger shadows are not made rather than
// attempting an allocation a 32-bit process cannot make.
inline constexpr int64_t kMaxShadowBitmapPixels = int64_t{1} << 26;

}  // namespace toolkit
