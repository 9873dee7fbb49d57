#pragma once
// Integer geometry of the toolkit: device pixels, y growing downwards,
// rectangles half-open ([left, right) × [top, bottom)).
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace toolkit {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    // The rectangle narrowed by margins (left, top, right, bottom).
    Rect Deflate(const Rect& margins) const {
        return {left + margins.left, top + margins.top, right - margins.right, bottom - margins.bottom};
    }
    Rect Intersect(const Rect& other) const {
        Rect r{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
               std::min(bottom, other.bottom)};
        return r.IsEmpty() ? Rect{} : r;
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    Rect Union(const Rect& other) const {
        if (IsEmpty()) return other;
        if (other.IsEmpty()) return *this;
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A length of the skin (logical pixels) at the device scale, the one rule
// for every length the toolkit and its hosts scale: rounded to the nearest
// pixel, and a positive length never below one pixel, so that a thin line
// does not vanish at a small scale.
inline int ScaleLength(int length, float scale) {
    if (scale == 1.0f || length == 0) return length;
    const int scaled = static_cast<int>(std::lround(static_cast<float>(length) * scale));
    return length > 0 ? std::max(scaled, 1) : scaled;
}

// Each side of rect, by ScaleLength.
inline Rect ScaleRect(const Rect& rect, float scale) {
    return Rect{ScaleLength(rect.left, scale), ScaleLength(rect.top, scale), ScaleLength(rect.right, scale),
                ScaleLength(rect.bottom, scale)};
}

}  // namespace toolkit
