#pragma once
// The value forms of skin attributes: integers, comma-separated lists,
// booleans and colours. Every reader returns nothing for a value it
// cannot read, so that a bad value leaves the attribute's default.
#include "ui/toolkit/geometry/Geometry.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace toolkit {

// Lengths from the skin (sizes, positions, margins) are clamped to
// ±kMaxSkinLength skin pixels, so that layout arithmetic cannot overflow.
constexpr int kMaxSkinLength = 16384;

// A decimal integer with an optional sign, surrounding blanks allowed;
// nothing for other text or a value outside 32 bits.
std::optional<int> ParseInt(std::wstring_view text);

// Exactly count decimal integers separated by single commas ("0,0,0,35"),
// each clamped to ±kMaxSkinLength.
std::optional<std::vector<int>> ParseIntList(std::wstring_view text, size_t count);
std::optional<Size> ParseSize(std::wstring_view text);
// A rectangle or margins: left, top, right, bottom.
std::optional<Rect> ParseRect(std::wstring_view text);
// A single length, clamped like the lists.
std::optional<int> ParseLength(std::wstring_view text);

// "true" is true; any other value is false.
bool ParseBool(std::wstring_view text);

// A colour as 0xAARRGGBB (not premultiplied): 8 hexadecimal digits after
// "#" or "0x"; 6 digits give an opaque colour. Nothing for other text.
std::optional<uint32_t> ParseColor(std::wstring_view text);

}  // namespace toolkit
