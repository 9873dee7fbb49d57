#pragma once
// An image attribute's value: a bare file name, or key='value' pairs
// separated by spaces (file, dest, corner, mask, fade, hole, xtiled,
// ytiled). Unknown keys and values that cannot be read are ignored.
#include "ui/toolkit/paint/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace toolkit {

struct ImageValue {
    std::wstring file;            // empty: no image
    std::optional<Rect> dest;     // inside the control; the whole control when absent
    Rect corner;                  // nine-grid margins of the image
    std::optional<uint32_t> mask; // 0xAARRGGBB; pixels of this RGB become transparent
    int fade = 255;               // 0 transparent … 255 opaque
    bool hole = false;            // the nine-grid centre stays unpainted
    bool xtiled = false;
    bool ytiled = false;

    friend bool operator==(const ImageValue&, const ImageValue&) = default;
};

ImageValue ParseImageValue(std::wstring_view text);

}  // namespace toolkit
