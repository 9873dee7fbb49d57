#pragma once
// Text in a rectangle: one line with alignment and an ellipsis when it does
// not fit, or lines wrapped at the rectangle's width ("multiline"); the
// font's underline when it has one.
#include "ui/toolkit/paint/Canvas.h"
#include "ui/toolkit/paint/Fonts.h"

#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

enum class HAlign { kLeft, kCenter, kRight };
enum class VAlign { kTop, kCenter, kBottom };

struct TextFormat {
    HAlign align = HAlign::kLeft;
    VAlign valign = VAlign::kCenter;
    bool multiline = false;
};

// What fits at most in width: the text itself, or its longest beginning
// followed by "..." (only "..." cut to what fits when nothing else does).
std::wstring FitWithEllipsis(const Font& font, std::wstring_view text, int width);

// The lines of text wrapped at width: at line feeds, after the last blank
// that keeps a line within width, or before the character that would pass
// it (Chinese text has no blanks). Never an empty result for non-empty text.
std::vector<std::wstring> WrapText(const Font& font, std::wstring_view text, int width);

// Width and height the text takes (single line, or wrapped at width).
Size MeasureText(const Font& font, std::wstring_view text, const TextFormat& format, int width);

void DrawText(Canvas& canvas, const Font& font, const Rect& rect, std::wstring_view text, uint32_t argb,
              const TextFormat& format);

}  // namespace toolkit
