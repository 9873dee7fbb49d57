#pragma once
// The shadow attributes of a skin's root element ("showshadow",
// "shadowimage", "shadowcorner", "shadowholeoffset", "shadowsize",
// "shadowsharpness", "shadowdarkness", "shadowposition", "shadowcolor") and
// the readers of their values. A value that cannot be read (empty, a
// letter where a digit belongs, more digits than fit, text left over) is
// ignored like an out-of-range one: the setting keeps what it had.
// Window thread only.
#include "ui/toolkit/shadow/ShadowSettings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// The root element's value of an attribute, or nothing when it is absent.
using AttributeGetter = std::function<std::optional<std::wstring>(std::wstring_view name)>;

// Receives the attributes in the order they apply. The shadow window
// implements it (attaching to its owner, loading the image through the skin,
// re-rendering a visible shadow after each change).
class ShadowAttributeTarget {
public:
    virtual ~ShadowAttributeTarget() = default;
    virtual void AttachShadow() = 0;
    // False when the image cannot be used; the computed shadow stays.
    virtual bool SetShadowImage(const ShadowImage& image) = 0;
    virtual bool SetShadowSize(int size) = 0;
    virtual bool SetShadowSharpness(int sharpness) = 0;
    virtual bool SetShadowDarkness(int darkness) = 0;
    virtual bool SetShadowOffset(int x, int y) = 0;
    virtual bool SetShadowColor(uint32_t color) = 0;
};

// When "showshadow" is "true" in any letter case: attach, then the image
// (only when "shadowimage" is present), size, sharpness, darkness, position
// and colour, each only when present and readable. Returns whether the shadow
// was enabled; otherwise nothing else is read and the target is not called.
bool ApplyShadowAttributes(const AttributeGetter& attribute, ShadowAttributeTarget& target);

// The same onto bare settings, for a host without a shadow window: attaching
// does nothing and the image is taken as described.
bool ApplyShadowAttributes(const AttributeGetter& attribute, ShadowSettings& settings);

// "true" in any (ASCII) letter case.
bool IsShadowEnabledValue(std::wstring_view text);

// A decimal integer with an optional sign and nothing else; empty when the
// text is anything else or the number does not fit an int.
std::optional<int> ParseShadowInteger(std::wstring_view text);

// Exactly count integers, each but the last followed by exactly one separator
// character (anything but a digit or a sign; the skins use ","). Empty when
// the text holds fewer or more numbers or anything else.
std::optional<std::vector<int>> ParseShadowIntegerList(std::wstring_view text, size_t count);

// One to eight hexadecimal digits after an optional "#" (or "0x"), read as a
// Windows colour value: lowest byte red, then green, then blue. Empty when
// malformed.
std::optional<uint32_t> ParseShadowColor(std::wstring_view text);

}  // namespace toolkit
