#pragma once
// The system's text rasterizer, which the toolkit's canvas draws text with:
// GDI on Windows (grayscale anti-aliasing, never ClearType), FreeType with
// fontconfig on POSIX. It measures and renders single-line runs; wrapping,
// alignment, colour and underlines are the canvas's.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The longest run measured or rendered: wide characters past it are cut
// (and a surrogate pair is never split by the cut).
constexpr size_t kMaxTextRunChars = 4096;
// The widest coverage mask: ink past it is cut.
constexpr int kMaxMaskWidth = 8192;
// The range of character heights a font is opened at; sizes outside it are
// clamped into it.
constexpr int kMinPixelHeight = 1;
constexpr int kMaxPixelHeight = 256;

struct FontRequest {
    std::wstring face;     // e.g. L"微软雅黑"
    int pixelHeight = 14;  // character (em) height in device pixels, as GDI's negative lfHeight
    bool bold = false;
    bool italic = false;
};

struct FontMetrics {
    int ascent = 0;              // pixels above the baseline
    int descent = 0;             // pixels below it
    int lineHeight = 0;          // baseline-to-baseline distance for wrapped lines
    int underlinePosition = 0;   // pixels below the baseline of the underline's top row
    int underlineThickness = 1;  // 1 or more; position + thickness stays within descent when it fits
};

// Anti-aliased grayscale coverage (0 = none, 255 = full) of a text run drawn
// with its pen starting at (0, 0) on the baseline; the mask's top-left
// corner is at (left, top) relative to that origin (top is negative: rows
// above the baseline). A run without ink (empty, blanks only) gives a mask
// of zero size at (0, 0).
struct CoverageMask {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> alpha;  // width * height, row-major, top row first
};

// The number of wide characters of text that the rasterizer takes: all of
// it up to kMaxTextRunChars, one fewer when the cut would leave the high
// half of a surrogate pair last.
inline size_t TextRunLength(std::wstring_view text) {
    if (text.size() <= kMaxTextRunChars) return text.size();
    const auto last = static_cast<uint32_t>(text[kMaxTextRunChars - 1]);
    return last >= 0xD800 && last <= 0xDBFF ? kMaxTextRunChars - 1 : kMaxTextRunChars;
}

// One font at one size. Used by one thread at a time (any thread); distinct
// FontFace objects may be used on different threads at once.
class FontFace {
public:
    virtual ~FontFace() = default;

    virtual const FontMetrics& Metrics() const = 0;

    // The pen's x after each character of text (TextRunLength(text) values;
    // non-decreasing); the last value is the run's advance width. On Windows
    // the two halves of a surrogate pair get the same value. Used for
    // alignment, ellipsis, wrapping and the caret.
    virtual std::vector<int> PenPositions(std::wstring_view text) const = 0;

    // The coverage of the first TextRunLength(text) characters, at most
    // kMaxMaskWidth pixels wide. Characters no installed face has are drawn
    // as the primary face's missing-glyph shape.
    virtual CoverageMask Render(std::wstring_view text) const = 0;

    // For tests: how many pixels of the latest Render had unequal colour
    // channels before they became coverage, i.e. sub-pixel (ClearType)
    // rendering slipped in. Always 0 where the coverage is gray by
    // construction (FreeType).
    virtual size_t LastRenderColourFringes() const = 0;
};

// Opens face at the size. A face that is not installed falls back to an
// installed face, and characters the chosen face lacks are drawn from a face
// that has them (on POSIX fontconfig chooses both: "微软雅黑" becomes the
// default sans face, its Chinese characters come from an installed CJK face
// such as WenQuanYi Micro Hei; on Windows GDI's substitution and font
// linking do it). Bold and italic are synthesised where the face has no
// such style. Returns null only when no font at all can be opened. Any
// thread may call it.
std::unique_ptr<FontFace> OpenFont(const FontRequest& request);

// The rasterizer's name, "gdi" or "freetype": pictures with text differ
// between the two, so reference pictures are kept per rasterizer.
const char* RasterizerName();

}  // namespace platform
