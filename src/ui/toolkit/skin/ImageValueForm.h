#pragma once
// An image attribute's written form: a bare file name, or key='value' pairs
// separated by spaces (file, dest, corner, mask, fade, hole, xtiled,
// ytiled). Unknown keys and values that cannot be read are ignored.
#include "ui/toolkit/paint/ImageValue.h"

#include <string_view>

namespace toolkit {

ImageValue ParseImageValue(std::wstring_view text);

}  // namespace toolkit
