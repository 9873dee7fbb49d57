#include "ui/toolkit/shadow/ShadowPixels.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

// The opacity floor(d * (k + 1 + c - r) / (k + 1)) for r = sqrt(r2), found
// from a floating-point estimate and settled with integers, so that a value
// landing exactly on an integer is not lost to rounding (x87 and SSE would
// otherwise disagree).
int KernelOpacity(int64_t r2, int darkness, int sharpness, int solidRadius) {
    const int64_t d = darkness;
    const int64_t steps = sharpness + 1;
    const int64_t m = d * (steps + solidRadius);
    const int64_t q = d * d * r2;  // (d * r)^2
    // True when f * steps <= m - d * r, i.e. opacity f is not too large.
    const auto fits = [&](int64_t f) {
        const int64_t rest = m - f * steps;
        return rest >= 0 && rest * rest >= q;
    };
    int64_t f = static_cast<int64_t>(std::floor((static_cast<double>(m) - std::sqrt(static_cast<double>(q))) /
                                                static_cast<double>(steps)));
    f = std::clamp<int64_t>(f, 0, d);
    while (f > 0 && !fits(f)) --f;
    while (f < d && fits(f + 1)) ++f;
    return static_cast<int>(f);
}

class Canvas {
public:
    explicit Canvas(ShadowBitmap& bitmap) : m_Bitmap(bitmap) {}

    // Sets columns [from, to) of row y, clipped to the bitmap.
    void Fill(int y, int from, int to, uint32_t pixel) {
        if (y < 0 || y >= m_Bitmap.height) return;
        from = std::max(from, 0);
        to = std::min(to, m_Bitmap.width);
        for (int x = from; x < to; ++x) m_Bitmap.pixels[Index(x, y)] = pixel;
    }

    // Lays the kernel centred on (x, y), keeping the larger value per pixel.
    void Stamp(int y, int x, const std::vector<uint32_t>& kernel, int radius) {
        const int side = 2 * radius + 1;
        for (int u = 0; u < side; ++u) {
            const int row = y - radius + u;
            if (row < 0 || row >= m_Bitmap.height) continue;
            const int firstV = std::max(0, radius - x);
            const int endV = std::min(side, m_Bitmap.width - x + radius);
            for (int v = firstV; v < endV; ++v) {
                uint32_t& pixel = m_Bitmap.pixels[Index(x - radius + v, row)];
                const uint32_t value = kernel[static_cast<size_t>(u) * side + v];
                if (value > pixel) pixel = value;
            }
        }
    }

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * m_Bitmap.width + x; }

    ShadowBitmap& m_Bitmap;
};

}  // namespace

uint32_t PremultiplyShadowPixel(uint32_t color, int alpha) {
    const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
    const uint32_t red = (color & 0xFF) * a / 255;
    const uint32_t green = ((color >> 8) & 0xFF) * a / 255;
    const uint32_t blue = ((color >> 16) & 0xFF) * a / 255;
    return a << 24 | red << 16 | green << 8 | blue;
}

ShadowKernelShape ShadowKernelGeometry(int size, int sharpness) {
    return {std::max(size, sharpness), size > sharpness ? size - sharpness : 0};
}

int ShadowErosionPasses(int size, int sharpness) { return std::max(sharpness - size, 0); }

std::vector<uint32_t> BuildShadowKernel(const ShadowSettings& settings) {
    const ShadowKernelShape shape = ShadowKernelGeometry(settings.Size(), settings.Sharpness());
    const int radius = shape.radius;
    const int side = 2 * radius + 1;
    const int64_t solid2 = int64_t{shape.solidRadius} * shape.solidRadius;
    const int64_t radius2 = int64_t{radius} * radius;
    const uint32_t full = PremultiplyShadowPixel(settings.Color(), settings.Darkness());
    std::vector<uint32_t> kernel(static_cast<size_t>(side) * side, 0);
    for (int u = 0; u < side; ++u) {
        for (int v = 0; v < side; ++v) {
            const int64_t r2 = int64_t{u - radius} * (u - radius) + int64_t{v - radius} * (v - radius);
            uint32_t& cell = kernel[static_cast<size_t>(u) * side + v];
            if (r2 < solid2) {
                cell = full;
            } else if (r2 <= radius2) {
                cell = PremultiplyShadowPixel(settings.Color(),
                                              KernelOpacity(r2, settings.Darkness(), settings.Sharpness(), shape.solidRadius));
            }
        }
    }
    return kernel;
}

std::vector<ShadowSpan> BuildShadowAnchors(std::span<const ShadowSpan> ownerRows, int ownerWidth, int size) {
    const int height = static_cast<int>(ownerRows.size());
    const int rows = std::max(height + 2 * size, height);
    std::vector<ShadowSpan> anchors(static_cast<size_t>(rows) + 2, ShadowSpan{ownerWidth, 0});
    const size_t first = 1 + static_cast<size_t>(std::max(size, 0));
    for (int y = 0; y < height; ++y) {
        const ShadowSpan& row = ownerRows[static_cast<size_t>(y)];
        if (!row.IsEmpty()) anchors[first + static_cast<size_t>(y)] = {row.start + size, row.end + size};
    }
    return anchors;
}

void ErodeShadowAnchors(std::vector<ShadowSpan>& anchors) {
    if (anchors.size() < 3) return;
    const std::vector<ShadowSpan> previous = anchors;
    for (size_t i = 1; i + 1 < previous.size(); ++i) {
        const ShadowSpan& above = previous[i - 1];
        const ShadowSpan& self = previous[i];
        const ShadowSpan& below = previous[i + 1];
        anchors[i].start = std::max({above.start, self.start, below.start}) + 1;
        anchors[i].end = std::min({above.end, self.end, below.end}) - 1;
    }
}

ShadowBitmap RenderShadowPixels(const ShadowSettings& settings, int ownerWidth, int ownerHeight,
                                std::span<const ShadowSpan> ownerRows) {
    const int W = ownerWidth;
    const int H = ownerHeight;
    if (W < 1 || H < 1 || W > kMaxShadowOwnerSide || H > kMaxShadowOwnerSide) return {};
    if (ownerRows.size() != static_cast<size_t>(H)) return {};
    const int s = settings.Size();
    const int k = settings.Sharpness();
    const int dx = settings.XOffset();
    const int dy = settings.YOffset();
    const int Ws = W + 2 * s;
    const int Hs = H + 2 * s;
    if (Ws < 1 || Hs < 1 || int64_t{Ws} * Hs > kMaxShadowBitmapPixels) return {};

    ShadowBitmap bitmap;
    bitmap.width = Ws;
    bitmap.height = Hs;
    bitmap.pixels.assign(static_cast<size_t>(Ws) * Hs, 0);
    Canvas canvas(bitmap);

    std::vector<ShadowSpan> anchors = BuildShadowAnchors(ownerRows, W, s);
    for (int pass = ShadowErosionPasses(s, k); pass > 0; --pass) ErodeShadowAnchors(anchors);

    const ShadowKernelShape shape = ShadowKernelGeometry(s, k);
    const int K = shape.radius;
    const std::vector<uint32_t> kernel = BuildShadowKernel(settings);

    // Anchor table row i + offset belongs to shadow row i: one guard row, and
    // with a negative spread the owner rows the bitmap leaves out at the top.
    const int offset = 1 + (s < 0 ? -s : 0);
    // The row ranges below stay inside the table for every legal setting;
    // the check keeps a future change from reading past it.
    static const ShadowSpan kNoAnchor{1, 0};
    const auto anchor = [&](int shadowRow) -> const ShadowSpan& {
        const int index = shadowRow + offset;
        if (index < 0 || static_cast<size_t>(index) >= anchors.size()) return kNoAnchor;
        return anchors[static_cast<size_t>(index)];
    };

    // The rim: along each row, only where the neighbouring rows do not cover
    // the kernel already (the top and bottom rows of the shape in full).
    for (int i = K; i <= Hs - K - 1; ++i) {
        const ShadowSpan& row = anchor(i);
        if (row.IsEmpty()) continue;
        const ShadowSpan& above = anchor(i - 1);
        const ShadowSpan& below = anchor(i + 1);
        int j = row.start;
        for (const int leftEnd = std::min(row.end, std::max(above.start, below.start) + 1); j < leftEnd; ++j) {
            canvas.Stamp(i, j, kernel, K);
        }
        for (j = std::max(j, std::min(above.end, below.end) - 1); j < row.end; ++j) canvas.Stamp(i, j, kernel, K);
    }

    // The solid inside and the hole under the owner.
    const uint32_t full = PremultiplyShadowPixel(settings.Color(), settings.Darkness());
    const int firstRow = std::min(K, std::max(s - dy, 0));
    const int endRow = std::max(Hs - K, std::min(H + s - dy, H + 2 * s));
    for (int i = firstRow; i < endRow; ++i) {
        const ShadowSpan& row = anchor(i);
        const int ownerRow = i - s + dy;
        if (ownerRow < 0 || ownerRow >= H) {
            canvas.Fill(i, row.start, row.end, full);
            continue;
        }
        const ShadowSpan& owner = ownerRows[static_cast<size_t>(ownerRow)];
        const int holeStart = owner.start + s - dx;
        const int holeEnd = owner.end + s - dx;
        canvas.Fill(i, row.start, std::min(holeStart, row.end), full);
        canvas.Fill(i, std::max(holeStart, 0), std::min(holeEnd, Ws), 0);
        canvas.Fill(i, std::max(holeEnd, row.start), row.end, full);
    }
    return bitmap;
}

}  // namespace toolkit
