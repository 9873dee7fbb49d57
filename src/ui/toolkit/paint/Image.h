#pragma once
// Images of the skin: decoded once (PNG through stb_image) into
// premultiplied pixels, with resampled copies of their parts kept per
// target size so that a stretched image is resampled once, not per frame.
//
// The skin names each image once, at its logical size (1×). Beside it the
// archive may carry renders for larger displays, "name@1.5x.png" and
// "name@2x.png"; a window at a device scale draws the nearest one at or
// above its scale, so that on a 150 % or 200 % display the art is drawn
// pixel for pixel instead of resampled up from 1×.
#include "ui/toolkit/paint/Bitmap.h"
#include "ui/toolkit/geometry/Geometry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace toolkit {

// Images beyond these are refused before decoding: the skin's largest is
// the 600×400 page background.
constexpr int kMaxImageSide = 4096;
constexpr size_t kMaxImageFileBytes = 16u << 20;
// Resampled copies kept per image; past it the oldest set is dropped.
constexpr size_t kMaxScaledCopies = 64;
// Decoded pixels an image cache keeps: what one page paints, its 600×400
// background (0.9 MiB) with an animation of 25 160×160 frames (2.5 MiB) and
// the parts around them, so that an animation's tick decodes nothing (a
// frame takes about 0.2 ms, which would triple the tick). What the pages
// before painted goes as the next page needs room, and is decoded again
// if it comes back.
constexpr size_t kMaxCachedImageBytes = 4u << 20;

// The same page at a device scale: its pixels grow with the square of the
// scale (16 MiB at 200 %), up to 4× the scale's side.
size_t ImageCacheBytesAt(float scale);

// The pixel densities the art is rendered at (device pixels per skin
// pixel), smallest first, and the file name suffix of each.
struct ArtDensity {
    float density;
    const wchar_t* suffix;
};
inline constexpr ArtDensity kArtDensities[] = {{1.0f, L""}, {1.5f, L"@1.5x"}, {2.0f, L"@2x"}};

// The name of name's render at suffix: the suffix goes before the
// extension ("res\\bg1.png" → "res\\bg1@2x.png"), or at the end of a name
// without one.
std::wstring ArtVariantName(std::wstring_view name, std::wstring_view suffix);

class Image {
public:
    // Decodes a PNG file's bytes; pixels whose colour equals mask's RGB
    // become transparent. Null for bytes that are not a PNG image, or one
    // beyond kMaxImageSide.
    // density: the render's device pixels per skin pixel (1.0 for the
    // skin's own size).
    static std::shared_ptr<Image> Decode(const uint8_t* bytes, size_t size, std::optional<uint32_t> mask = {},
                                         float density = 1.0f);

    explicit Image(Bitmap pixels, float density = 1.0f)
        : m_Pixels(std::move(pixels)), m_Density(density > 0 ? density : 1.0f) {}

    // Size in pixels of the render.
    int Width() const { return m_Pixels.width; }
    int Height() const { return m_Pixels.height; }
    // Device pixels per skin pixel, and the size the skin knows the image
    // by (the render's size over its density, rounded, at least 1).
    float Density() const { return m_Density; }
    int LogicalWidth() const;
    int LogicalHeight() const;
    // A length in skin pixels as pixels of the render (rounded).
    int ToPixels(int logical) const;
    const Bitmap& Pixels() const { return m_Pixels; }

    // The part source of the image resampled to size (a filtered resize, not
    // nearest neighbour); the image itself when the sizes match. Empty when
    // source lies outside the image or size is not positive.
    const Bitmap& Scaled(const Rect& source, Size size) const;

    // The memory its pixels and resampled copies take.
    size_t Bytes() const;

private:
    Bitmap m_Pixels;
    float m_Density;
    mutable std::map<std::tuple<int, int, int, int, int, int>, Bitmap> m_Scaled;
};

// Reads a skin file by name: the archive first, then the disk.
using FileLoader = std::function<std::optional<std::vector<uint8_t>>(std::wstring_view name)>;

// Images by name (and mask), decoded when first asked for and kept while
// their bytes stay within maxBytes, the least recently asked for going
// first (a caller's pointer stays valid); a name that cannot be loaded is
// remembered as missing. Window thread only.
//
// For a device scale above 1 the cache reads, for each name, the render of
// the smallest density at or above the scale that the loader has, then the
// larger ones, then the largest below the scale, down to the name itself.
// A render that is missing or not an image is passed over.
class ImageCache {
public:
    explicit ImageCache(FileLoader loader, float scale = 1.0f, size_t maxBytes = kMaxCachedImageBytes);

    // Null when no render of the file can be loaded as an image.
    std::shared_ptr<const Image> Get(std::wstring_view name, std::optional<uint32_t> mask = {});

private:
    struct Entry {
        std::shared_ptr<const Image> image;
        uint64_t lastUse = 0;
        size_t bytes = 0;  // the image's Bytes() when last counted
    };
    using Key = std::pair<std::wstring, int64_t>;
    // Counts the entry's resampled copies made since it was last counted,
    // then drops the least recently used images, never keep's, until the
    // rest fit in m_MaxBytes.
    void Trim(const Key& keep, Entry& kept);
    std::shared_ptr<const Image> Load(std::wstring_view name, std::optional<uint32_t> mask) const;

    FileLoader m_Loader;
    float m_Scale;
    size_t m_MaxBytes;
    size_t m_Bytes = 0;  // the counted bytes of every entry
    uint64_t m_Uses = 0;
    std::map<Key, Entry, std::less<>> m_Images;
};

}  // namespace toolkit
