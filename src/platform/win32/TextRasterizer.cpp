#include "platform/TextRasterizer.h"

#include "platform/win32/GdiHandles.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace platform {

namespace {

// Rendered runs kept per font: the toolkit draws the same short texts on
// every paint. The cache starts over when either cap would be passed.
constexpr size_t kMaxCachedRuns = 256;
constexpr size_t kMaxRunCacheBytes = 4u << 20;

bool IsHigh(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

class GdiFont final : public FontFace {
public:
    GdiFont(FontHandle font, DcHandle dc, int pixelHeight)
        : m_Font(std::move(font)), m_Dc(std::move(dc)), m_FontSelection(m_Dc.Get(), m_Font.Get()),
          m_PixelHeight(pixelHeight) {}

    // Selects the font and reads its metrics. False when GDI refuses.
    bool Prepare() {
        if (!m_FontSelection.Selected()) return false;
        TEXTMETRICW text{};
        // GetTextMetricsW: nonzero on success; the values are of the font
        // selected into the DC, in logical units (pixels in MM_TEXT).
        if (!::GetTextMetricsW(m_Dc.Get(), &text)) return false;
        m_Metrics.ascent = text.tmAscent;
        m_Metrics.descent = text.tmDescent;
        m_Metrics.lineHeight = text.tmHeight + text.tmExternalLeading;
        m_Metrics.underlineThickness = std::max(1, m_PixelHeight / 14);
        m_Metrics.underlinePosition = (text.tmDescent + 1) / 3;
        // GetOutlineTextMetricsW with no buffer answers the size it needs
        // (0 for a face without outlines); the underscore's position is
        // above the baseline (negative below it), both in pixels.
        if (const UINT size = ::GetOutlineTextMetricsW(m_Dc.Get(), 0, nullptr); size >= sizeof(OUTLINETEXTMETRICW)) {
            std::vector<uint8_t> buffer(size);
            auto* outline = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
            if (::GetOutlineTextMetricsW(m_Dc.Get(), size, outline) != 0) {
                m_Metrics.underlineThickness = std::max(1, static_cast<int>(outline->otmsUnderscoreSize));
                m_Metrics.underlinePosition = -outline->otmsUnderscorePosition;
            }
        }
        // Kept inside the descent, so that the canvas draws it inside the line.
        if (m_Metrics.underlineThickness > m_Metrics.descent) m_Metrics.underlineThickness = std::max(1, m_Metrics.descent);
        m_Metrics.underlinePosition =
            std::clamp(m_Metrics.underlinePosition, 0, std::max(0, m_Metrics.descent - m_Metrics.underlineThickness));
        // Room around the pen's box for ink GDI may put outside it: italic
        // overhangs, negative bearings, glyphs of a linked face that is
        // taller than this one.
        m_MarginX = m_PixelHeight + 2;
        m_MarginY = m_PixelHeight / 2 + 2;
        return true;
    }

    const FontMetrics& Metrics() const override { return m_Metrics; }

    std::vector<int> PenPositions(std::wstring_view text) const override {
        const size_t length = TextRunLength(text);
        std::vector<int> pens(length, 0);
        if (length == 0) return pens;
        SIZE size{};
        // GetTextExtentExPointW: with no maximum extent asked for, fills one
        // partial extent per UTF-16 unit (the pen after it) and answers
        // nonzero. Nothing is measured on failure: no advance.
        if (!::GetTextExtentExPointW(m_Dc.Get(), text.data(), static_cast<int>(length), 0, nullptr, pens.data(), &size)) {
            std::fill(pens.begin(), pens.end(), 0);
            return pens;
        }
        for (size_t i = 0; i + 1 < length; ++i) {
            if (IsHigh(text[i]) && IsLow(text[i + 1])) pens[i] = pens[i + 1];
        }
        // The caret and the wrapping rely on a pen that never goes back.
        for (size_t i = 1; i < length; ++i) pens[i] = std::max(pens[i], pens[i - 1]);
        return pens;
    }

    CoverageMask Render(std::wstring_view text) const override {
        const size_t length = TextRunLength(text);
        const std::wstring key(text.substr(0, length));
        if (auto found = m_Runs.find(key); found != m_Runs.end()) {
            m_LastFringes = found->second.fringes;
            return found->second.mask;
        }
        size_t fringes = 0;
        CoverageMask mask = Draw(key, fringes);
        m_LastFringes = fringes;
        if (m_Runs.size() >= kMaxCachedRuns || m_RunBytes + mask.alpha.size() > kMaxRunCacheBytes) {
            m_Runs.clear();
            m_RunBytes = 0;
        }
        if (mask.alpha.size() <= kMaxRunCacheBytes) {
            m_RunBytes += mask.alpha.size() + key.size() * sizeof(wchar_t);
            m_Runs.emplace(key, CachedRun{mask, fringes});
        }
        return mask;
    }

    size_t LastRenderColourFringes() const override { return m_LastFringes; }

private:
    struct CachedRun {
        CoverageMask mask;
        size_t fringes;
    };

    // White text on black in a 32-bit DIB section, one channel taken as
    // the coverage.
    CoverageMask Draw(const std::wstring& text, size_t& fringes) const {
        CoverageMask mask;
        if (text.empty()) return mask;
        const std::vector<int> pens = PenPositions(text);
        // Only characters that start inside the widest mask are drawn.
        size_t drawn = 0;
        while (drawn < text.size() && (drawn == 0 ? 0 : pens[drawn - 1]) < kMaxMaskWidth + m_MarginX) ++drawn;
        const int advance = std::min(pens[drawn - 1], kMaxMaskWidth + m_MarginX);
        const int width = advance + 2 * m_MarginX;
        const int height = m_Metrics.ascent + m_Metrics.descent + 2 * m_MarginY;

        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        // CreateDIBSection: null on failure; bits then points at
        // width * height BGRX pixels, rows top first (negative height),
        // which GDI draws into once the bitmap is selected.
        BitmapHandle bitmap(::CreateDIBSection(m_Dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!bitmap || !bits) return mask;
        auto* pixels = static_cast<uint8_t*>(bits);
        std::memset(pixels, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        {
            ScopedSelection selection(m_Dc.Get(), bitmap.Get());
            if (!selection.Selected()) return mask;
            ::SetTextColor(m_Dc.Get(), RGB(255, 255, 255));
            ::SetBkMode(m_Dc.Get(), TRANSPARENT);
            ::SetTextAlign(m_Dc.Get(), TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
            // ExtTextOutW with TA_BASELINE: (x, y) is the pen on the
            // baseline. Nonzero on success.
            if (!::ExtTextOutW(m_Dc.Get(), m_MarginX, m_MarginY + m_Metrics.ascent, 0, nullptr, text.data(),
                               static_cast<UINT>(drawn), nullptr)) {
                return mask;
            }
            // GDI may batch drawing; the bits are ours to read only after
            // the batch is flushed.
            ::GdiFlush();
        }

        int left = width, right = 0, top = height, bottom = 0;
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = pixels + static_cast<size_t>(y) * width * 4;
            for (int x = 0; x < width; ++x) {
                const uint8_t* pixel = row + static_cast<size_t>(x) * 4;  // blue, green, red, unused
                if ((pixel[0] | pixel[1] | pixel[2]) == 0) continue;
                left = std::min(left, x), right = std::max(right, x + 1);
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
            }
        }
        if (right <= left) return mask;
        right = std::min(right, left + kMaxMaskWidth);
        mask.left = left - m_MarginX;
        mask.top = top - (m_MarginY + m_Metrics.ascent);
        mask.width = right - left;
        mask.height = bottom - top;
        mask.alpha.resize(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height));
        for (int y = 0; y < mask.height; ++y) {
            const uint8_t* row = pixels + (static_cast<size_t>(top + y) * width + left) * 4;
            uint8_t* target = mask.alpha.data() + static_cast<size_t>(y) * mask.width;
            for (int x = 0; x < mask.width; ++x) {
                const uint8_t* pixel = row + static_cast<size_t>(x) * 4;
                fringes += pixel[0] != pixel[1] || pixel[1] != pixel[2];
                target[x] = pixel[1];
            }
        }
        return mask;
    }

    FontHandle m_Font;
    DcHandle m_Dc;
    // Declared after the DC and the font: the font is deselected before
    // either goes.
    ScopedSelection m_FontSelection;
    int m_PixelHeight;
    int m_MarginX = 0, m_MarginY = 0;
    FontMetrics m_Metrics;
    // Filled on use; this object is used by one thread at a time.
    mutable std::unordered_map<std::wstring, CachedRun> m_Runs;
    mutable size_t m_RunBytes = 0;
    mutable size_t m_LastFringes = 0;
};

}  // namespace

std::unique_ptr<FontFace> OpenFont(const FontRequest& request) {
    const int pixelHeight = std::clamp(request.pixelHeight, kMinPixelHeight, kMaxPixelHeight);
    // GDI keeps at most LF_FACESIZE - 1 characters of a face name.
    const std::wstring face = request.face.substr(0, LF_FACESIZE - 1);
    // CreateFontW: a negative height asks for that character (em) height;
    // the face is mapped to an installed one (substitutes, then the closest
    // match) and characters it lacks come from linked faces when drawn.
    // ANTIALIASED_QUALITY asks for grayscale smoothing, never ClearType.
    // Null on failure.
    FontHandle font(::CreateFontW(-pixelHeight, 0, 0, 0, request.bold ? FW_BOLD : FW_NORMAL, request.italic ? TRUE : FALSE,
                                  FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
    if (!font) return nullptr;
    // A memory DC compatible with the screen: MM_TEXT, one logical unit per
    // pixel. Null on failure.
    DcHandle dc(::CreateCompatibleDC(nullptr));
    if (!dc) return nullptr;
    auto result = std::make_unique<GdiFont>(std::move(font), std::move(dc), pixelHeight);
    if (!result->Prepare()) return nullptr;
    return result;
}

const char* RasterizerName() { return "gdi"; }

}  // namespace platform
