#include "ui/toolkit/paint/Image.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>

namespace toolkit {
namespace {

uint32_t ReadBigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Whether the bytes are a PNG signature followed by chunks that each lie
// inside the file, up to IEND. The decoder sizes its buffers from the
// chunk lengths a file claims: a few bytes claiming a 2 GiB chunk must be
// refused before it gets that far.
bool HasSoundPngChunks(const uint8_t* bytes, size_t size) {
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    constexpr size_t kChunkFrame = 12;  // length, type, CRC
    if (size < sizeof kSignature || !std::equal(std::begin(kSignature), std::end(kSignature), bytes)) return false;
    size_t at = sizeof kSignature;
    while (size - at >= kChunkFrame) {
        const uint32_t length = ReadBigEndian32(bytes + at);
        if (length > size - at - kChunkFrame) return false;
        if (std::equal(bytes + at + 4, bytes + at + 8, "IEND")) return true;
        at += kChunkFrame + length;
    }
    return false;
}

}  // namespace

std::wstring ArtVariantName(std::wstring_view name, std::wstring_view suffix) {
    const size_t slash = name.find_last_of(L"\\/");
    const size_t dot = name.rfind(L'.');
    const bool hasExtension = dot != std::wstring_view::npos && (slash == std::wstring_view::npos || dot > slash);
    const size_t at = hasExtension ? dot : name.size();
    std::wstring variant(name.substr(0, at));
    variant += suffix;
    variant += name.substr(at);
    return variant;
}

size_t ImageCacheBytesAt(float scale) {
    const double side = std::clamp(static_cast<double>(scale), 1.0, 4.0);
    return static_cast<size_t>(static_cast<double>(kMaxCachedImageBytes) * side * side);
}

int Image::LogicalWidth() const {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(Width()) / m_Density)));
}

int Image::LogicalHeight() const {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(Height()) / m_Density)));
}

int Image::ToPixels(int logical) const {
    return m_Density == 1.0f ? logical : static_cast<int>(std::lround(static_cast<float>(logical) * m_Density));
}

std::shared_ptr<Image> Image::Decode(const uint8_t* bytes, size_t size, std::optional<uint32_t> mask,
                                     float density) {
    if (bytes == nullptr || size == 0 || size > kMaxImageFileBytes || size > INT_MAX) return nullptr;
    if (!HasSoundPngChunks(bytes, size)) return nullptr;
    int width = 0;
    int height = 0;
    int channels = 0;
    // Sides are checked from the header before any pixel is allocated.
    if (!stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &channels)) return nullptr;
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return nullptr;
    stbi_uc* rgba = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
    if (rgba == nullptr) return nullptr;
    Bitmap pixels(width, height);
    const uint32_t maskRgb = mask ? (*mask & 0xFFFFFFu) : 0;
    for (size_t i = 0; i < pixels.pixels.size(); ++i) {
        const stbi_uc* p = rgba + i * 4;
        const uint32_t rgb = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
        if (mask && rgb == maskRgb) continue;
        pixels.pixels[i] = Premultiply(uint32_t{p[3]} << 24 | rgb);
    }
    stbi_image_free(rgba);
    if (pixels.IsEmpty()) return nullptr;
    return std::make_shared<Image>(std::move(pixels), density);
}

const Bitmap& Image::Scaled(const Rect& source, Size size) const {
    static const Bitmap kEmpty;
    const Rect inside = source.Intersect(Rect{0, 0, Width(), Height()});
    if (inside != source || source.IsEmpty() || size.cx <= 0 || size.cy <= 0 || size.cx > kMaxBitmapSide ||
        size.cy > kMaxBitmapSide)
        return kEmpty;
    const bool whole = source == Rect{0, 0, Width(), Height()};
    if (whole && size == Size{Width(), Height()}) return m_Pixels;
    const auto key = std::make_tuple(source.left, source.top, source.right, source.bottom, size.cx, size.cy);
    if (const auto found = m_Scaled.find(key); found != m_Scaled.end()) return found->second;
    if (m_Scaled.size() >= kMaxScaledCopies) m_Scaled.clear();

    Bitmap scaled(size.cx, size.cy);
    const auto* input = reinterpret_cast<const unsigned char*>(m_Pixels.Row(source.top) + source.left);
    const int inputStride = m_Pixels.width * 4;
    if (source.Width() == size.cx && source.Height() == size.cy) {
        for (int y = 0; y < size.cy; ++y) {
            const uint32_t* from = m_Pixels.Row(source.top + y) + source.left;
            std::copy(from, from + size.cx, scaled.Row(y));
        }
    } else {
        // Premultiplied pixels: no alpha weighting, and the edges clamp so
        // that a nine-grid part does not bleed in its neighbours' colours.
        // An axis whose length stays goes through a box filter, which at
        // scale 1 copies, so that stretching one way blurs nothing the other.
        const auto filterFor = [](int from, int to) { return from == to ? STBIR_FILTER_BOX : STBIR_FILTER_DEFAULT; };
        stbir_resize(input, source.Width(), source.Height(), inputStride,
                     reinterpret_cast<unsigned char*>(scaled.pixels.data()), size.cx, size.cy, size.cx * 4,
                     STBIR_TYPE_UINT8, 4, 3, STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
                     filterFor(source.Width(), size.cx), filterFor(source.Height(), size.cy),
                     STBIR_COLORSPACE_LINEAR, nullptr);
        // Sharp filters overshoot at hard edges, which can leave a colour
        // above its alpha: no longer a premultiplied pixel, and blending it
        // would carry into the next channel.
        for (uint32_t& pixel : scaled.pixels) {
            const uint32_t a = pixel >> 24;
            const uint32_t r = std::min(pixel >> 16 & 0xFF, a);
            const uint32_t g = std::min(pixel >> 8 & 0xFF, a);
            const uint32_t b = std::min(pixel & 0xFF, a);
            pixel = a << 24 | r << 16 | g << 8 | b;
        }
    }
    return m_Scaled.emplace(key, std::move(scaled)).first->second;
}

size_t Image::Bytes() const {
    size_t bytes = m_Pixels.pixels.size() * sizeof(uint32_t);
    for (const auto& [key, copy] : m_Scaled) bytes += copy.pixels.size() * sizeof(uint32_t);
    return bytes;
}

ImageCache::ImageCache(FileLoader loader, float scale, size_t maxBytes)
    : m_Loader(std::move(loader)), m_Scale(scale > 0 ? scale : 1.0f), m_MaxBytes(maxBytes) {}

std::shared_ptr<const Image> ImageCache::Load(std::wstring_view name, std::optional<uint32_t> mask) const {
    if (!m_Loader) return nullptr;
    // The densities in the order they are tried: from the smallest at or
    // above the scale upwards, then downwards from below it.
    std::vector<const ArtDensity*> order;
    constexpr float kSlack = 0.01f;  // 1.49 from a rounded DPI still takes 1.5
    for (const ArtDensity& art : kArtDensities)
        if (art.density + kSlack >= m_Scale) order.push_back(&art);
    for (auto it = std::rbegin(kArtDensities); it != std::rend(kArtDensities); ++it)
        if (it->density + kSlack < m_Scale) order.push_back(&*it);
    for (const ArtDensity* art : order) {
        const std::wstring file = ArtVariantName(name, art->suffix);
        const auto bytes = m_Loader(file);
        if (!bytes || bytes->empty()) continue;
        if (auto image = Image::Decode(bytes->data(), bytes->size(), mask, art->density)) return image;
    }
    return nullptr;
}

std::shared_ptr<const Image> ImageCache::Get(std::wstring_view name, std::optional<uint32_t> mask) {
    if (name.empty()) return nullptr;
    const int64_t maskKey = mask ? static_cast<int64_t>(*mask & 0xFFFFFFu) : -1;
    const Key key(std::wstring(name), maskKey);
    if (const auto found = m_Images.find(key); found != m_Images.end()) {
        found->second.lastUse = ++m_Uses;
        Trim(key, found->second);
        return found->second.image;
    }
    std::shared_ptr<const Image> image = Load(name, mask);
    Trim(key, m_Images.emplace(key, Entry{image, ++m_Uses}).first->second);
    return image;
}

void ImageCache::Trim(const Key& keep, Entry& kept) {
    // Resampled copies are made after an image is asked for: they are
    // counted when it is next asked for (a copy set it dropped, likewise).
    const size_t now = kept.image ? kept.image->Bytes() : 0;
    m_Bytes += now - kept.bytes;
    kept.bytes = now;
    while (m_Bytes > m_MaxBytes) {
        auto oldest = m_Images.end();
        for (auto it = m_Images.begin(); it != m_Images.end(); ++it) {
            if (it->second.bytes == 0 || it->first == keep) continue;  // a missing name costs nothing
            if (oldest == m_Images.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
        }
        if (oldest == m_Images.end()) return;
        m_Bytes -= oldest->second.bytes;
        m_Images.erase(oldest);
    }
}

}  // namespace toolkit
