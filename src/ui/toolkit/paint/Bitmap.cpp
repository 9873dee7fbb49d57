/*
 * Implements bitmap construction and views, plus the per-pixel colour arithmetic in 8-bit fixed
 * point. Premultiply and Unpremultiply convert between straight and premultiplied 0xAARRGGBB, and
 * BlendOver composes premultiplied source-over with an optional coverage.
 */
#include "ui/toolkit/paint/Bitmap.h"

namespace toolkit {
namespace {

// x * a / 255, rounded, for x and a in 0..255.
inline uint32_t MulDiv255(uint32_t x, uint32_t a) {
    // Adding 128 and then t >> 8 approximates division by 255 with rounding: x = a = 255 gives t =
    // 65153, (65153 + 254) >> 8 = 255; x = a = 128 gives 64.
    const uint32_t t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}

}  // namespace

Bitmap::Bitmap(int w, int h) {
    // Out-of-range sides leave the default empty bitmap; the pixel count is computed in size_t.
    if (w <= 0 || h <= 0 || w > kMaxBitmapSide || h > kMaxBitmapSide) return;
    width = w;
    height = h;
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0u);
}

Bitmap Bitmap::ViewOf(uint32_t* memory, int w, int h) {
    Bitmap view;
    // A view keeps pixels empty and Data returns m_View instead.
    if (!memory || w <= 0 || h <= 0 || w > kMaxBitmapSide || h > kMaxBitmapSide) return view;
    view.width = w;
    view.height = h;
    view.m_View = memory;
    return view;
}

uint32_t Premultiply(uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    // Example: 0x80FF0000 becomes 0x80800000, since 255 × 128 / 255 rounds to 128.
    return a << 24 | MulDiv255(argb >> 16 & 0xFF, a) << 16 | MulDiv255(argb >> 8 & 0xFF, a) << 8 |
           MulDiv255(argb & 0xFF, a);
}

uint32_t Unpremultiply(uint32_t pixel) {
    const uint32_t a = pixel >> 24;
    if (a == 255 || a == 0) return a == 0 ? 0 : pixel;
    auto channel = [a](uint32_t c) {
        // Rounded division by alpha, clamped because a channel above alpha would exceed 255: c = a
        // = 128 gives (32640 + 64) / 128 = 255.
        const uint32_t v = (c * 255 + a / 2) / a;
        return v > 255 ? 255u : v;
    };
    return a << 24 | channel(pixel >> 16 & 0xFF) << 16 | channel(pixel >> 8 & 0xFF) << 8 | channel(pixel & 0xFF);
}

uint32_t BlendOver(uint32_t dst, uint32_t src, uint32_t coverage) {
    if (coverage == 0) return dst;
    // Coverage scales all four channels, alpha included, which keeps src premultiplied.
    if (coverage < 255) {
        src = MulDiv255(src >> 24, coverage) << 24 | MulDiv255(src >> 16 & 0xFF, coverage) << 16 |
              MulDiv255(src >> 8 & 0xFF, coverage) << 8 | MulDiv255(src & 0xFF, coverage);
    }
    const uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    const uint32_t keep = 255 - sa;
    // Each channel is src + dst × (255 − sa) / 255: dst 0xFF0000FF under src 0x80800000 gives
    // 0xFF80007F.
    return (sa + MulDiv255(dst >> 24, keep)) << 24 | (((src >> 16) & 0xFF) + MulDiv255(dst >> 16 & 0xFF, keep)) << 16 |
           (((src >> 8) & 0xFF) + MulDiv255(dst >> 8 & 0xFF, keep)) << 8 | ((src & 0xFF) + MulDiv255(dst & 0xFF, keep));
}

}  // namespace toolkit
