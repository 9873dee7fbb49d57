/*
 * Stores the shadow's settings through setters that reject out-of-range values and leave the
 * stored ones untouched, and makes scaled copies for a device scale. Values sit in narrow fields
 * whose types hold every legal value, so each setter's range check is also what makes its cast
 * exact.
 */
#include "ui/toolkit/shadow/ShadowSettings.h"

#include "ui/toolkit/geometry/Geometry.h"

#include <algorithm>

namespace toolkit {

namespace {

constexpr bool InRange(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

bool ShadowSettings::SetShadowSize(int size) {
    if (!InRange(size, kMinSize, kMaxSize)) return false;
    m_Size = static_cast<int8_t>(size);
    return true;
}

bool ShadowSettings::SetShadowSharpness(int sharpness) {
    if (!InRange(sharpness, kMinSharpness, kMaxSharpness)) return false;
    m_Sharpness = static_cast<uint8_t>(sharpness);
    return true;
}

bool ShadowSettings::SetShadowDarkness(int darkness) {
    if (!InRange(darkness, kMinDarkness, kMaxDarkness)) return false;
    m_Darkness = static_cast<uint8_t>(darkness);
    return true;
}

bool ShadowSettings::SetShadowOffset(int x, int y) {
    // Both offsets are checked before either is stored, so a bad y leaves x unchanged as well.
    if (!InRange(x, kMinOffset, kMaxOffset) || !InRange(y, kMinOffset, kMaxOffset)) return false;
    m_XOffset = static_cast<int8_t>(x);
    m_YOffset = static_cast<int8_t>(y);
    return true;
}

bool ShadowSettings::SetShadowColor(uint32_t color) {
    m_Color = color;
    return true;
}

ShadowSettings ShadowSettings::AtScale(float scale) const {
    ShadowSettings scaled = *this;
    if (scale == 1.0f) return scaled;
    const auto length = [scale](int value, int lowest, int highest) {
        // Scaled lengths can pass the skin's ranges, so they are clamped only to what the narrow
        // field can hold, whatever ScaleLength returns.
        return std::clamp(ScaleLength(value, scale), lowest, highest);
    };
    scaled.m_Size = static_cast<int8_t>(length(m_Size, -127, 127));
    scaled.m_Sharpness = static_cast<uint8_t>(length(m_Sharpness, 0, 255));
    scaled.m_XOffset = static_cast<int8_t>(length(m_XOffset, -127, 127));
    scaled.m_YOffset = static_cast<int8_t>(length(m_YOffset, -127, 127));
    // Image margins are plain ints and are scaled without clamps; an oversized result is caught
    // later by PlaceShadow's spread cap.
    if (scaled.m_Image) {
        for (ShadowMargins* margins : {&scaled.m_Image->corners, &scaled.m_Image->holeOffset}) {
            margins->left = ScaleLength(margins->left, scale);
            margins->top = ScaleLength(margins->top, scale);
            margins->right = ScaleLength(margins->right, scale);
            margins->bottom = ScaleLength(margins->bottom, scale);
        }
    }
    return scaled;
}

}  // namespace toolkit
