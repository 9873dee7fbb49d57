/*
 * A software painter over one Bitmap that never leaves the bitmap's bounds. The first clip is the
 * whole target, and every drawing call intersects its area with the current clip. Anti-aliased
 * rounded shapes take coverage from 4×4 supersampling, but only in the corner boxes where the edge
 * curves. Colours are premultiplied once per call, and each pixel goes through BlendOver.
 * DrawImage splits an image into a nine-grid, and DrawPart draws each cell resampled or tiled, or
 * sampled pixel by pixel when too large.
 */
#include "ui/toolkit/paint/Canvas.h"

#include "ui/toolkit/paint/Image.h"

#include <algorithm>
#include <cmath>

namespace toolkit {
namespace {

// Samples per pixel side on curved edges.
constexpr int kEdgeSamples = 4;

// Whether (x, y) lies inside the rounded rectangle r whose corners are
// ellipse quarters with radii rx, ry.
bool InsideRounded(const Rect& r, float rx, float ry, float x, float y) {
    // Half-open test, matching Rect::Contains.
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return false;
    // A zero radius means a plain rectangle.
    if (rx <= 0 || ry <= 0) return true;
    // The point is clamped into the rectangle shrunk by the radii, so only points in a corner zone
    // keep an offset, measured in radius units. For r = {0,0,10,10}, rx = ry = 4 and point (0.5,
    // 0.5), the centre is (4, 4), dx = dy = −0.875 and the sum 1.53 > 1 puts it outside.
    const float cx = x < r.left + rx ? r.left + rx : x > r.right - rx ? r.right - rx : x;
    const float cy = y < r.top + ry ? r.top + ry : y > r.bottom - ry ? r.bottom - ry : y;
    const float dx = (x - cx) / rx;
    const float dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
}

// Coverage 0..255 of pixel (x, y) by the rounded rectangle.
uint32_t RoundedCoverage(const Rect& r, float rx, float ry, int x, int y) {
    int inside = 0;
    for (int sy = 0; sy < kEdgeSamples; ++sy) {
        for (int sx = 0; sx < kEdgeSamples; ++sx) {
            // Samples sit at sub-pixel centres x + 0.125, 0.375, 0.625 and 0.875, and the same for
            // y.
            inside += InsideRounded(r, rx, ry, x + (sx + 0.5f) / kEdgeSamples, y + (sy + 0.5f) / kEdgeSamples);
        }
    }
    // Integer division: 16 of 16 samples inside gives 255, 8 gives 127.
    return static_cast<uint32_t>(inside * 255 / (kEdgeSamples * kEdgeSamples));
}

// Whether pixel (x, y) lies in a corner box, where the edge curves.
bool InCorner(const Rect& r, int rx, int ry, int x, int y) {
    // Corner boxes are rx wide and ry tall at each corner; pixels outside them are treated as
    // fully covered without sampling.
    return (x < r.left + rx || x >= r.right - rx) && (y < r.top + ry || y >= r.bottom - ry);
}

}  // namespace

// A non-positive scale falls back to 1, so Scaled never multiplies by zero or a negative.
Canvas::Canvas(Bitmap& target, float scale) : m_Target(target), m_Scale(scale > 0 ? scale : 1.0f) {
    m_State.clip = Rect{0, 0, target.width, target.height};
}

int Canvas::Scaled(int length) const { return ScaleLength(length, m_Scale); }

void Canvas::Save() { m_Saved.push_back(m_State); }

// An unbalanced Restore does nothing instead of popping past the base state.
void Canvas::Restore() {
    if (m_Saved.empty()) return;
    m_State = m_Saved.back();
    m_Saved.pop_back();
}

void Canvas::IntersectClip(const Rect& rect) {
    // The clip only ever shrinks; an empty intersection becomes the all-zero rect, so later
    // drawing touches nothing.
    m_State.clip = m_State.clip.Intersect(rect);
}

Rect Canvas::ClipBounds() const { return m_State.clip; }

Rect Canvas::Clipped(const Rect& rect) const {
    return rect.Intersect(m_State.clip);
}

void Canvas::FillRect(const Rect& rect, uint32_t argb) {
    const Rect area = Clipped(rect);
    const uint32_t color = Premultiply(argb);
    // Fully transparent colours draw nothing; opaque ones overwrite whole row spans, and others
    // blend per pixel.
    if (area.IsEmpty() || color >> 24 == 0) return;
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* row = m_Target.Row(y);
        if (color >> 24 == 255) {
            std::fill(row + area.left, row + area.right, color);
        } else {
            for (int x = area.left; x < area.right; ++x) row[x] = BlendOver(row[x], color);
        }
    }
}

void Canvas::FillRoundRect(const Rect& rect, uint32_t argb, Size round) {
    // A zero or negative corner size falls back to a square fill.
    if (round.cx <= 0 || round.cy <= 0) return FillRect(rect, argb);
    const Rect shape = rect;
    const Rect area = shape.Intersect(m_State.clip);
    const uint32_t color = Premultiply(argb);
    // The radius is half the corner size, capped at half the side: round {8,8} on a 20×6 rect
    // gives rx = 4, ry = 3.
    const float rx = std::min(round.cx, rect.Width()) / 2.0f;
    const float ry = std::min(round.cy, rect.Height()) / 2.0f;
    const int boxX = static_cast<int>(std::ceil(rx));
    const int boxY = static_cast<int>(std::ceil(ry));
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* row = m_Target.Row(y);
        for (int x = area.left; x < area.right; ++x) {
            // Only pixels in a corner box pay for the 16 samples.
            const uint32_t coverage = InCorner(shape, boxX, boxY, x, y) ? RoundedCoverage(shape, rx, ry, x, y) : 255;
            row[x] = BlendOver(row[x], color, coverage);
        }
    }
}

void Canvas::DrawBorder(const Rect& rect, int width, uint32_t argb, Size round) {
    if (width <= 0 || rect.IsEmpty()) return;
    const Rect outer = rect;
    const Rect inner = outer.Deflate(Rect{width, width, width, width});
    const uint32_t color = Premultiply(argb);
    const bool rounded = round.cx > 0 && round.cy > 0;
    const float rx = rounded ? std::min(round.cx, rect.Width()) / 2.0f : 0;
    const float ry = rounded ? std::min(round.cy, rect.Height()) / 2.0f : 0;
    // The inner edge is the outer one moved in by width, with radii shrunk by width but not below
    // zero. The boxes are widened by width so they also cover the inner curve: with width 2 and rx
    // 4, the box is 6 wide, and the inner curve ends 4 in.
    const float innerRx = std::max(rx - width, 0.0f);
    const float innerRy = std::max(ry - width, 0.0f);
    const int boxX = static_cast<int>(std::ceil(rx)) + width;
    const int boxY = static_cast<int>(std::ceil(ry)) + width;
    const Rect area = outer.Intersect(m_State.clip);
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* row = m_Target.Row(y);
        for (int x = area.left; x < area.right; ++x) {
            uint32_t coverage;
            if (rounded && InCorner(outer, boxX, boxY, x, y)) {
                const uint32_t out = RoundedCoverage(outer, rx, ry, x, y);
                // When width reaches half a side the inner rect is empty, so its coverage counts
                // as zero.
                const uint32_t in = inner.IsEmpty() ? 0 : RoundedCoverage(inner, innerRx, innerRy, x, y);
                // The ring's coverage is outer minus inner, floored at zero.
                coverage = out > in ? out - in : 0;
            } else {
                // Off the corners a pixel is either border or inside the inner rect, with no
                // partial coverage.
                coverage = inner.Contains(Point{x, y}) ? 0 : 255;
            }
            if (coverage) row[x] = BlendOver(row[x], color, coverage);
        }
    }
}

void Canvas::DrawFocusRect(const Rect& rect) {
    constexpr uint32_t kDark = 0xC0202020;
    constexpr uint32_t kLight = 0xC0FFFFFF;
    if (rect.Width() < 2 || rect.Height() < 2) return;
    // Dots counted along the outline, so the pattern runs on round corners.
    int step = 0;
    // Each dot goes through FillRect, so it is clipped and blended. step runs on across all four
    // sides, so the alternation continues around the corners.
    auto dot = [&](int x, int y) { FillRect(Rect{x, y, x + 1, y + 1}, step++ % 2 ? kLight : kDark); };
    // The sides are walked so each perimeter pixel is visited once: a 3×3 rect gives 3 + 2 + 2 + 1
    // = 8 dots.
    for (int x = rect.left; x < rect.right; ++x) dot(x, rect.top);
    for (int y = rect.top + 1; y < rect.bottom; ++y) dot(rect.right - 1, y);
    for (int x = rect.right - 2; x >= rect.left; --x) dot(x, rect.bottom - 1);
    for (int y = rect.bottom - 2; y > rect.top; --y) dot(rect.left, y);
}

void Canvas::DrawBitmap(const Bitmap& bitmap, int x, int y, int fade) {
    if (bitmap.IsEmpty() || fade <= 0) return;
    const Rect placed = Rect{x, y, x + bitmap.width, y + bitmap.height};
    const Rect area = placed.Intersect(m_State.clip);
    // A fade above 255 acts as 255.
    const uint32_t coverage = static_cast<uint32_t>(std::min(fade, 255));
    for (int row = area.top; row < area.bottom; ++row) {
        // The source is offset by how far the clip cut into the placed bitmap's left and top.
        const uint32_t* from = bitmap.Row(row - placed.top) + (area.left - placed.left);
        uint32_t* to = m_Target.Row(row) + area.left;
        for (int i = 0; i < area.Width(); ++i) to[i] = BlendOver(to[i], from[i], coverage);
    }
}

void Canvas::FillCoverage(const uint8_t* alpha, int width, int height, int x, int y, uint32_t argb) {
    if (alpha == nullptr || width <= 0 || height <= 0) return;
    const Rect placed = Rect{x, y, x + width, y + height};
    const Rect area = placed.Intersect(m_State.clip);
    const uint32_t color = Premultiply(argb);
    for (int row = area.top; row < area.bottom; ++row) {
        // Mask rows are packed with stride width; zero bytes are skipped, and other bytes act as
        // coverage for the one premultiplied colour.
        const uint8_t* from = alpha + static_cast<size_t>(row - placed.top) * static_cast<size_t>(width) +
                              (area.left - placed.left);
        uint32_t* to = m_Target.Row(row) + area.left;
        for (int i = 0; i < area.Width(); ++i) {
            if (from[i]) to[i] = BlendOver(to[i], color, from[i]);
        }
    }
}

void Canvas::DrawPart(const Image& image, const Rect& source, Size logical, const Rect& dest, bool xtiled,
                      bool ytiled, int fade) {
    if (source.IsEmpty() || dest.IsEmpty()) return;
    // A tile is the source part at the device scale (its size in skin
    // pixels, scaled); without tiling the one tile is the whole destination.
    const int tileW = xtiled ? Scaled(logical.cx) : dest.Width();
    const int tileH = ytiled ? Scaled(logical.cy) : dest.Height();
    if (tileW <= 0 || tileH <= 0) return;
    // The product is taken in 64 bits to avoid int overflow: a 5000×5000 stretch is 25 million
    // pixels, above the 16.7 million cap, and goes the direct way.
    if (static_cast<int64_t>(tileW) * tileH > kMaxResampledPixels) {
        // Too large to resample and keep: each visible pixel takes its
        // source pixel directly, with nothing allocated.
        const Rect area = Clipped(dest);
        const Point origin{dest.left, dest.top};
        const uint32_t coverage = static_cast<uint32_t>(std::clamp(fade, 0, 255));
        for (int y = area.top; y < area.bottom; ++y) {
            // Nearest-neighbour sampling: the offset inside the tile is mapped proportionally onto
            // the source. With tileH 20 and source height 10, offset 15 reads source row 7; the
            // modulo repeats tiles and changes nothing for a single tile.
            const int sy = source.top + static_cast<int>(static_cast<int64_t>((y - origin.y) % tileH) * source.Height() / tileH);
            const uint32_t* from = image.Pixels().Row(sy);
            uint32_t* to = m_Target.Row(y);
            for (int x = area.left; x < area.right; ++x) {
                const int sx = source.left + static_cast<int>(static_cast<int64_t>((x - origin.x) % tileW) * source.Width() / tileW);
                to[x] = BlendOver(to[x], from[sx], coverage);
            }
        }
        return;
    }
    const Bitmap& tile = image.Scaled(source, Size{tileW, tileH});
    if (tile.IsEmpty()) return;
    // The clip is narrowed to dest so the last partial tile in each row or column is cut at dest's
    // edge; Restore hands the caller's clip back.
    Save();
    IntersectClip(dest);
    const Rect visible = ClipBounds();
    for (int y = dest.top; y < dest.bottom; y += tileH) {
        // Tiles wholly outside the visible area are skipped before DrawBitmap.
        if (y + tileH <= visible.top || y >= visible.bottom) continue;
        for (int x = dest.left; x < dest.right; x += tileW) {
            if (x + tileW <= visible.left || x >= visible.right) continue;
            DrawBitmap(tile, x, y, fade);
        }
    }
    Restore();
}

void Canvas::DrawImage(const Image& image, const Rect& control, const ImageValue& value) {
    Rect dest = control;
    if (value.dest) {
        // value.dest is in skin pixels relative to the control: {2,2,10,10} at scale 1.5 in a
        // control at (100,50) gives {103,53,115,65}.
        dest = Rect{Scaled(value.dest->left), Scaled(value.dest->top), Scaled(value.dest->right),
                    Scaled(value.dest->bottom)}
                   .Offset(control.left, control.top);
    }
    if (dest.IsEmpty() || value.fade <= 0) return;
    // The grid in skin pixels: the image's logical size, whatever the
    // density of the render drawn.
    const int w = image.LogicalWidth();
    const int h = image.LogicalHeight();
    // Corners larger than the image (or the destination) shrink to fit.
    const Rect& c = value.corner;
    // Each far corner is limited to what the near one leaves: width 10 with corners 6 and 6 gives
    // sl = 6, sr = 4.
    const int sl = std::clamp(c.left, 0, w), sr = std::clamp(c.right, 0, w - sl);
    const int st = std::clamp(c.top, 0, h), sb = std::clamp(c.bottom, 0, h - st);
    // Destination corners are limited the same way, so a middle cell can end up empty; DrawPart
    // returns at once for an empty cell.
    const int dl = std::min(Scaled(sl), dest.Width()), dr = std::min(Scaled(sr), dest.Width() - dl);
    const int dt = std::min(Scaled(st), dest.Height()), db = std::min(Scaled(sb), dest.Height() - dt);
    // Three grids of the same lines: lx and ly in skin pixels give tile sizes, sx and sy in render
    // pixels give the source rectangles, and dx and dy give the destination.
    const int lx[] = {0, sl, w - sr, w};
    const int ly[] = {0, st, h - sb, h};
    // The same lines in pixels of the render; its far edges are its own.
    const int sx[] = {0, image.ToPixels(sl), image.Width() - image.ToPixels(sr), image.Width()};
    const int sy[] = {0, image.ToPixels(st), image.Height() - image.ToPixels(sb), image.Height()};
    const int dx[] = {dest.left, dest.left + dl, dest.right - dr, dest.right};
    const int dy[] = {dest.top, dest.top + dt, dest.bottom - db, dest.bottom};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // hole removes only the centre cell; the four edges and four corners are still drawn.
            if (row == 1 && col == 1 && value.hole) continue;
            const Rect source{sx[col], sy[row], sx[col + 1], sy[row + 1]};
            const Size logical{lx[col + 1] - lx[col], ly[row + 1] - ly[row]};
            const Rect target{dx[col], dy[row], dx[col + 1], dy[row + 1]};
            // Corners keep their size; edges and the centre stretch or tile
            // along the direction they span.
            DrawPart(image, source, logical, target, value.xtiled && col == 1, value.ytiled && row == 1, value.fade);
        }
    }
}

}  // namespace toolkit
