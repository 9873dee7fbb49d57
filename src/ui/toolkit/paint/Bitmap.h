#pragma once
// A 32-bit premultiplied-alpha bitmap, top row first. Each pixel is one
// uint32_t 0xAARRGGBB, which little-endian memory holds as B, G, R, A: the
// layout of a Windows 32-bit DIB and of PNG writers after a swap of R and B.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace toolkit {

// The largest side of a bitmap the toolkit makes: a window, an image from
// the skin, a stretched copy. Larger requests give an empty bitmap.
constexpr int kMaxBitmapSide = 16384;

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Bitmap() = default;
    // Transparent; empty when a side is not positive or beyond the cap.
    Bitmap(int w, int h);

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    uint32_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
    const uint32_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
    uint32_t At(int x, int y) const { return Row(y)[x]; }
};

// Straight 0xAARRGGBB to premultiplied.
uint32_t Premultiply(uint32_t argb);
// Premultiplied to straight (for PNG files and tests).
uint32_t Unpremultiply(uint32_t pixel);
// src (premultiplied) over dst, with src scaled by coverage/255 first.
uint32_t BlendOver(uint32_t dst, uint32_t src, uint32_t coverage = 255);

}  // namespace toolkit
