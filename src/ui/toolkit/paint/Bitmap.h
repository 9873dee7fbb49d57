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

// Either owns its pixels, or is a view of memory it does not own (a
// window's DIB section, which the canvas then paints straight into).
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // the owned pixels; empty in a view

    Bitmap() = default;
    // Transparent; empty when a side is not positive or beyond the cap.
    Bitmap(int w, int h);
    // A view of w × h pixels at memory, top row first, rows without gaps;
    // memory must outlive the view and its copies (which view the same
    // memory). Empty when memory is null or a side is out of range.
    static Bitmap ViewOf(uint32_t* memory, int w, int h);

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool IsView() const { return m_View != nullptr; }
    uint32_t* Data() { return m_View ? m_View : pixels.data(); }
    const uint32_t* Data() const { return m_View ? m_View : pixels.data(); }
    uint32_t* Row(int y) { return Data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
    const uint32_t* Row(int y) const { return Data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
    uint32_t At(int x, int y) const { return Row(y)[x]; }

private:
    uint32_t* m_View = nullptr;
};

// Straight 0xAARRGGBB to premultiplied.
uint32_t Premultiply(uint32_t argb);
// Premultiplied to straight (for PNG files and tests).
uint32_t Unpremultiply(uint32_t pixel);
// src (premultiplied) over dst, with src scaled by coverage/255 first.
uint32_t BlendOver(uint32_t dst, uint32_t src, uint32_t coverage = 255);

}  // namespace toolkit
