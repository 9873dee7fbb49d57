// Decodes the input as a skin image and draws it into a small canvas with
// the image keys the first byte picks (nine-grid, hole, tiling, fade, dest),
// through the same path a control's image takes. The input is copied into
// a block of exactly its size first.
//
// Invariants: a decoded image has sides within the cap and premultiplied
// pixels (no colour channel above its alpha); drawing it stays inside the
// canvas and leaves premultiplied pixels.
#include "FuzzCheck.h"

#include "ui/toolkit/paint/Canvas.h"
#include "ui/toolkit/paint/Image.h"

#include <cstring>
#include <memory>

namespace {

bool IsPremultiplied(uint32_t pixel) {
    const uint32_t a = pixel >> 24;
    return (pixel >> 16 & 0xFF) <= a && (pixel >> 8 & 0xFF) <= a && (pixel & 0xFF) <= a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t keys = data[0];
    const std::unique_ptr<uint8_t[]> copy(new uint8_t[size - 1 == 0 ? 1 : size - 1]);
    if (size > 1) std::memcpy(copy.get(), data + 1, size - 1);

    const auto mask = keys & 0x80 ? std::optional<uint32_t>(0xFFFF00FFu) : std::nullopt;
    const auto image = toolkit::Image::Decode(copy.get(), size - 1, mask);
    if (!image) return 0;
    FUZZ_CHECK(image->Width() > 0 && image->Height() > 0 && image->Width() <= toolkit::kMaxImageSide &&
                   image->Height() <= toolkit::kMaxImageSide,
               "decoded sides within the cap");
    for (const uint32_t pixel : image->Pixels().pixels) FUZZ_CHECK(IsPremultiplied(pixel), "decoded pixels premultiplied");

    toolkit::ImageValue value;
    value.file = L"fuzz.png";
    if (keys & 0x01) value.corner = toolkit::Rect{keys % 7, keys % 5, keys % 3, keys % 11};
    value.hole = keys & 0x02;
    value.xtiled = keys & 0x04;
    value.ytiled = keys & 0x08;
    if (keys & 0x10) value.fade = keys;
    if (keys & 0x20) value.dest = toolkit::Rect{-3, 2, 40, 90};
    toolkit::Bitmap target(48, 32);
    toolkit::Canvas canvas(target, keys & 0x40 ? 2.0f : 1.0f);
    canvas.DrawImage(*image, toolkit::Rect{3, 1, 45, 30}, value);
    for (const uint32_t pixel : target.pixels) FUZZ_CHECK(IsPremultiplied(pixel), "drawn pixels premultiplied");
    return 0;
}
