#pragma once
// The computed drop shadow's pixels: a blurred rim around the owner's shape,
// solid shadow inside it and a fully transparent hole exactly where the
// owner lies (moved by the offsets, since the whole bitmap is). Pure
// computation on the calling thread; the intermediate steps are exposed so
// that each can be checked on its own.
#include "ui/toolkit/shadow/ShadowLimits.h"
#include "ui/toolkit/shadow/ShadowRegionScan.h"
#include "ui/toolkit/shadow/ShadowSettings.h"

#include <cstdint>
#include <span>
#include <vector>

namespace toolkit {

// A premultiplied 32-bit image, rows top-down (row 0 is the top), each pixel
// 0xAARRGGBB. The Win32 host flips it into its bottom-up bitmap.
struct ShadowBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // width * height

    bool IsEmpty() const { return pixels.empty(); }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The colour at opacity alpha (0 to 255): alpha in the top byte, then red,
// green and blue, each the component * alpha / 255 rounded down. color is a
// Windows colour value 0x00BBGGRR; its highest byte is ignored.
uint32_t PremultiplyShadowPixel(uint32_t color, int alpha);

// The blur kernel's radius K = max(size, sharpness) and the radius c of its
// solid centre (size - sharpness when the size is the larger, else 0).
struct ShadowKernelShape {
    int radius = 0;
    int solidRadius = 0;
};
ShadowKernelShape ShadowKernelGeometry(int size, int sharpness);

// How often the anchors shrink before the kernel is stamped: sharpness -
// size, never below 0.
int ShadowErosionPasses(int size, int sharpness);

// The (2K + 1) x (2K + 1) kernel, row-major. A cell at distance r from the
// centre holds the full pixel when r < c, the colour at opacity
// (1 - (r - c) / (sharpness + 1)) * darkness rounded down when r <= K, and 0
// beyond. The opacities are computed exactly, so the same settings give the
// same kernel on every platform.
std::vector<uint32_t> BuildShadowKernel(const ShadowSettings& settings);

// The anchor table of an owner ownerWidth x ownerRows.size() pixels and
// spread size: max(H + 2 size, H) rows plus an empty guard row above and
// below, every row (ownerWidth, 0) except the owner's rows, which sit below
// max(size, 0) empty rows and are moved right by size (left when size is
// negative, so that they keep matching the bitmap's columns). Empty owner
// rows stay (ownerWidth, 0).
std::vector<ShadowSpan> BuildShadowAnchors(std::span<const ShadowSpan> ownerRows, int ownerWidth, int size);

// One erosion pass: every row but the guards becomes [largest start of
// itself and its two neighbours + 1, smallest end of the three - 1).
void ErodeShadowAnchors(std::vector<ShadowSpan>& anchors);

// The shadow of an owner ownerWidth x ownerHeight whose region rows are
// ownerRows (from ScanOwnerRegion). The bitmap is (W + 2 size) x
// (H + 2 size); all transparent when the region is empty. Returns an empty
// bitmap when the owner is below 1 or above kMaxShadowOwnerSide on a side,
// when ownerRows does not hold one span per owner row, when the spread
// leaves no pixel (W + 2 size or H + 2 size below 1), or when the bitmap
// would exceed kMaxShadowBitmapPixels. Image mode is not
// handled here: the settings' image is ignored.
ShadowBitmap RenderShadowPixels(const ShadowSettings& settings, int ownerWidth, int ownerHeight,
                                std::span<const ShadowSpan> ownerRows);

}  // namespace toolkit
