/*
 * Lays out and paints text for controls. A single line is cut to fit with FitWithEllipsis, and
 * multiline text is split into lines by WrapText. MeasureText and DrawText both take their line
 * height from LineHeight, so a measured block matches a drawn one. DrawText clips to its rectangle
 * between a Save and a Restore of the canvas.
 */
#include "ui/toolkit/paint/TextDraw.h"

#include <algorithm>

namespace toolkit {
namespace {

constexpr std::wstring_view kEllipsis = L"...";

// Only space and tab are break points and get trimmed at line ends; any other character is broken
// before only when nothing else fits.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// A font that reports a small line height still gives each line room for its ascent and descent.
int LineHeight(const Font& font) {
    const auto& m = font.Metrics();
    return std::max(m.lineHeight, m.ascent + m.descent);
}

}  // namespace

std::wstring FitWithEllipsis(const Font& font, std::wstring_view text, int width) {
    if (font.Width(text) <= width) return std::wstring(text);
    const std::vector<int> pens = font.PenPositions(text);
    const int ellipsis = font.Width(kEllipsis);
    // keep ends as the number of leading characters that still fit with the ellipsis after them.
    size_t keep = 0;
    while (keep < pens.size() && pens[keep] + ellipsis <= width) ++keep;
    // Not even one character fits beside the ellipsis, so only the dots that fit are returned;
    // below one dot's width this is empty.
    if (keep == 0) {
        const std::vector<int> dots = font.PenPositions(kEllipsis);
        size_t fit = 0;
        while (fit < dots.size() && dots[fit] <= width) ++fit;
        return std::wstring(kEllipsis.substr(0, fit));
    }
    return std::wstring(text.substr(0, keep)) + std::wstring(kEllipsis);
}

std::vector<std::wstring> WrapText(const Font& font, std::wstring_view text, int width) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    // The loop uses <= so that text ending in a line feed gets one more, empty, paragraph, which
    // the pop below removes. Empty text gives a single empty line.
    while (start <= text.size()) {
        const size_t feed = text.find(L'\n', start);
        std::wstring_view paragraph = text.substr(start, feed == std::wstring_view::npos ? feed : feed - start);
        if (!paragraph.empty() && paragraph.back() == L'\r') paragraph.remove_suffix(1);
        if (paragraph.empty()) lines.emplace_back();
        // Greedy: as much as fits, broken after a blank when there is one.
        while (!paragraph.empty()) {
            const std::vector<int> pens = font.PenPositions(paragraph);
            size_t fit = 0;
            while (fit < pens.size() && pens[fit] <= width) ++fit;
            if (fit == paragraph.size()) {
                lines.emplace_back(paragraph);
                break;
            }
            // The scan starts at fit, the first character that does not fit. Example: "ab cd" with
            // four characters fitting finds the blank at index 2 and gives "ab" then "cd". With no
            // blank, at least one character is taken so the loop advances even when the width is
            // narrower than one character.
            size_t cut = std::max<size_t>(fit, 1);
            for (size_t i = fit; i > 0; --i) {
                if (IsBlank(paragraph[i])) {
                    cut = i;
                    break;
                }
            }
            std::wstring_view line = paragraph.substr(0, cut);
            while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
            lines.emplace_back(line);
            paragraph.remove_prefix(cut);
            while (!paragraph.empty() && IsBlank(paragraph.front())) paragraph.remove_prefix(1);
        }
        if (feed == std::wstring_view::npos) break;
        start = feed + 1;
    }
    // A trailing line feed leaves no empty last line.
    while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    return lines;
}

Size MeasureText(const Font& font, std::wstring_view text, const TextFormat& format, int width) {
    if (text.empty()) return Size{0, 0};
    // The single line is measured whole and not ellipsised, so it can be wider than width.
    if (!format.multiline) return Size{font.Width(text), LineHeight(font)};
    const std::vector<std::wstring> lines = WrapText(font, text, width);
    int widest = 0;
    for (const auto& line : lines) widest = std::max(widest, font.Width(line));
    return Size{widest, LineHeight(font) * static_cast<int>(lines.size())};
}

void DrawText(Canvas& canvas, const Font& font, const Rect& rect, std::wstring_view text, uint32_t argb,
              const TextFormat& format) {
    if (text.empty() || rect.IsEmpty() || font.Face() == nullptr) return;
    const std::vector<std::wstring> lines =
        format.multiline ? WrapText(font, text, rect.Width())
                         : std::vector<std::wstring>{FitWithEllipsis(font, text, rect.Width())};
    const auto& metrics = font.Metrics();
    const int lineHeight = LineHeight(font);
    const int blockHeight = lineHeight * static_cast<int>(lines.size());
    int top = rect.top;
    // When the lines are taller than rect, centring or bottom alignment starts above rect.top. The
    // clip below cuts what falls outside.
    if (format.valign == VAlign::kCenter) top = rect.top + (rect.Height() - blockHeight) / 2;
    if (format.valign == VAlign::kBottom) top = rect.bottom - blockHeight;

    canvas.Save();
    canvas.IntersectClip(rect);
    for (const std::wstring& line : lines) {
        const int width = font.Width(line);
        int x = rect.left;
        if (format.align == HAlign::kCenter) x = rect.left + (rect.Width() - width) / 2;
        if (format.align == HAlign::kRight) x = rect.right - width;
        // Centres ascent plus descent in the line. With line height 20, ascent 12 and descent 4,
        // the baseline is top + 2 + 12 = top + 14.
        const int baseline = top + (lineHeight - metrics.ascent - metrics.descent) / 2 + metrics.ascent;
        const platform::CoverageMask& mask = font.Render(line);
        canvas.FillCoverage(mask.alpha.data(), mask.width, mask.height, x + mask.left, baseline + mask.top, argb);
        // The underline is at least one pixel thick, at least one pixel below the baseline, and
        // skipped for an empty line.
        if (font.Info().underline && width > 0) {
            const int thickness = std::max(1, metrics.underlineThickness);
            const int y = baseline + std::max(1, metrics.underlinePosition);
            canvas.FillRect(Rect{x, y, x + width, y + thickness}, argb);
        }
        top += lineHeight;
    }
    canvas.Restore();
}

}  // namespace toolkit
