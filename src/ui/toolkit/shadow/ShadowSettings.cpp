#include "ui/toolkit/shadow/ShadowSettings.h"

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
    if (!InRange(x, kMinOffset, kMaxOffset) || !InRange(y, kMinOffset, kMaxOffset)) return false;
    m_XOffset = static_cast<int8_t>(x);
    m_YOffset = static_cast<int8_t>(y);
    return true;
}

bool ShadowSettings::SetShadowColor(uint32_t color) {
    m_Color = color;
    return true;
}

}  // namespace toolkit
