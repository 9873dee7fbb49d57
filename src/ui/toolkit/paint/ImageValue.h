#pragma once
// How an image is drawn into a control: which file, where, with which
// nine-grid corners, colour key, fade and tiling. The skin's image
// attributes read into it (skin/ImageValueForm.h).
#include "ui/toolkit/geometry/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>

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

}  // namespace toolkit
