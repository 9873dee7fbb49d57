#include "platform/TextRasterizer.h"

#include "platform/UniqueHandle.h"
#include "platform/posix/Utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace platform {

namespace {

// Opened FreeType faces kept for reuse across fonts, by file, index, size
// and style; faces no font holds any more are closed beyond this.
constexpr size_t kMaxCachedFaces = 64;
// Glyphs (advance and bitmap) kept per font; the cache starts over when
// either cap is passed at the start of a call.
constexpr size_t kMaxCachedGlyphs = 4096;
constexpr size_t kMaxGlyphCacheBytes = 8u << 20;
// The horizontal shear of a synthesised italic in 16.16 (about 12 degrees),
// the slant GDI and FreeType's own oblique helper give a face that has no
// italic style.
constexpr FT_Fixed kObliqueShear = 0x0366A;

// Light hinting: FreeType's auto-hinter snaps horizontal stems and the
// x-height to the pixel grid but leaves glyph shapes and advances as
// designed, which at 12 to 32 pixels reads crisper than no hinting and keeps
// CJK strokes even. Outlines only (embedded bitmaps of CJK faces are
// monochrome), so that every glyph is anti-aliased and can be emboldened.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;

// 26.6 fixed point to whole pixels.
int RoundPixels(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }
int CeilPixels(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }

struct FtFaceTraits {
    using Type = FT_Face;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type face) noexcept { FT_Done_Face(face); }
};
using FtFaceHandle = UniqueHandle<FtFaceTraits>;

struct FcPatternTraits {
    using Type = FcPattern*;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type pattern) noexcept { FcPatternDestroy(pattern); }
};
using FcPatternHandle = UniqueHandle<FcPatternTraits>;

struct FcFontSetTraits {
    using Type = FcFontSet*;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type set) noexcept { FcFontSetDestroy(set); }
};
using FcFontSetHandle = UniqueHandle<FcFontSetTraits>;

// One face file opened at one size, shared by the fonts that use it. Glyph
// loading goes through the face's single glyph slot, so it is done under the
// face's own lock.
struct SizedFace {
    FtFaceHandle face;
    std::mutex lock;
    // Bold asked for a face that has no bold style: drawn thicker by this
    // many 26.6 units, which each advance grows by too. (A missing italic
    // is a shear set on the face itself.)
    FT_Pos emboldenStrength = 0;
};

// The process's FreeType library and fontconfig, and the opened faces.
// FreeType allows one library across threads as long as FT_New_Face and
// FT_Done_Face are serialised; both happen only under m_Lock here (a face
// is closed only by the cache, see Open). Created on first use and never
// destroyed, so that fonts held by static objects stay valid at exit.
class FontLibrary {
public:
    // Null when FreeType or fontconfig cannot start.
    static FontLibrary* Instance() {
        static FontLibrary* const library = [] {
            auto* created = new FontLibrary;
            if (created->m_Library) return created;
            delete created;
            return static_cast<FontLibrary*>(nullptr);
        }();
        return library;
    }

    // fontconfig's faces for request, best first, trimmed to those that add
    // characters (FcFontSort with trim). Null when fontconfig has no font.
    FcFontSetHandle SortedFaces(const FontRequest& request, int pixelHeight) {
        std::lock_guard<std::mutex> hold(m_Lock);
        FcPatternHandle pattern(FcPatternCreate());
        if (!pattern) return {};
        if (!request.face.empty()) {
            const std::string family = posix::ToUtf8(request.face);
            FcPatternAddString(pattern.Get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        }
        FcPatternAddDouble(pattern.Get(), FC_PIXEL_SIZE, pixelHeight);
        FcPatternAddInteger(pattern.Get(), FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern.Get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern.Get(), FC_SCALABLE, FcTrue);
        // The configuration's aliases (a family that is not installed
        // becomes the default sans face), then the defaults of what is left.
        if (!FcConfigSubstitute(nullptr, pattern.Get(), FcMatchPattern)) return {};
        FcDefaultSubstitute(pattern.Get());
        FcResult result = FcResultNoMatch;
        FcFontSetHandle set(FcFontSort(nullptr, pattern.Get(), FcTrue, nullptr, &result));
        if (!set || set.Get()->nfont <= 0) return {};
        return set;
    }

    // The face at file/index opened at pixelHeight with the style asked
    // for, from the cache or opened now. Null when FreeType cannot open it
    // or it has no outlines.
    std::shared_ptr<SizedFace> Open(const std::string& file, int index, int pixelHeight, bool bold, bool italic) {
        std::lock_guard<std::mutex> hold(m_Lock);
        const Key key{file, index, pixelHeight, bold, italic};
        if (auto found = m_Faces.find(key); found != m_Faces.end()) return found->second;

        FT_Face raw = nullptr;
        // FT_New_Face: 0 on success; the face then belongs to us until
        // FT_Done_Face.
        if (FT_New_Face(m_Library, file.c_str(), index, &raw) != 0) return nullptr;
        auto sized = std::make_shared<SizedFace>();
        sized->face.Reset(raw);
        if (!FT_IS_SCALABLE(raw) || FT_Set_Pixel_Sizes(raw, 0, static_cast<FT_UInt>(pixelHeight)) != 0) {
            return nullptr;
        }
        if (bold && !(raw->style_flags & FT_STYLE_FLAG_BOLD)) {
            sized->emboldenStrength = std::max<FT_Pos>(64, (static_cast<FT_Pos>(pixelHeight) * 64) / 24);
        }
        if (italic && !(raw->style_flags & FT_STYLE_FLAG_ITALIC)) {
            // FT_Set_Transform applies to every later FT_Load_Glyph of the
            // face; this face object is used for this style only.
            FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
            FT_Set_Transform(raw, &shear, nullptr);
        }
        EvictUnused();
        m_Faces.emplace(key, sized);
        return sized;
    }

private:
    using Key = std::tuple<std::string, int, int, bool, bool>;

    FontLibrary() {
        if (!FcInit()) return;
        if (FT_Init_FreeType(&m_Library) != 0) m_Library = nullptr;
    }

    // Closes cached faces that no font holds. Runs under m_Lock, and a
    // cached face's last owner is always the cache (fonts take their copies
    // under m_Lock), so FT_Done_Face runs only here, serialised.
    void EvictUnused() {
        if (m_Faces.size() < kMaxCachedFaces) return;
        for (auto it = m_Faces.begin(); it != m_Faces.end();) {
            it = it->second.use_count() == 1 ? m_Faces.erase(it) : std::next(it);
        }
    }

    std::mutex m_Lock;
    FT_Library m_Library = nullptr;
    std::map<Key, std::shared_ptr<SizedFace>> m_Faces;
};

struct Glyph {
    SizedFace* face = nullptr;  // owned by the font's m_Faces
    FT_UInt index = 0;
    int advance = 0;            // whole pixels
    bool rendered = false;
    int left = 0, top = 0, width = 0, height = 0;  // bitmap, relative to the pen on the baseline
    std::vector<uint8_t> alpha;
};

class FreeTypeFont final : public FontFace {
public:
    FreeTypeFont(FontLibrary& library, FcFontSetHandle candidates, int pixelHeight, bool bold, bool italic)
        : m_Library(library), m_Candidates(std::move(candidates)), m_PixelHeight(pixelHeight), m_Bold(bold),
          m_Italic(italic), m_Faces(static_cast<size_t>(m_Candidates.Get()->nfont)),
          m_Tried(m_Faces.size(), false) {}

    // Opens the first candidate FreeType can use as the primary face and
    // takes the metrics from it. False when none opens.
    bool OpenPrimary() {
        for (size_t i = 0; i < m_Faces.size(); ++i) {
            if (SizedFace* face = Candidate(i)) {
                m_Primary = face;
                ReadMetrics(face->face.Get());
                return true;
            }
        }
        return false;
    }

    const FontMetrics& Metrics() const override { return m_Metrics; }

    std::vector<int> PenPositions(std::wstring_view text) const override {
        TrimCache();
        const size_t length = TextRunLength(text);
        std::vector<int> pens(length);
        int pen = 0;
        for (size_t i = 0; i < length; ++i) {
            pen += Lookup(static_cast<char32_t>(text[i])).advance;
            pens[i] = pen;
        }
        return pens;
    }

    CoverageMask Render(std::wstring_view text) const override {
        TrimCache();
        const size_t length = TextRunLength(text);
        struct Placed {
            const Glyph* glyph;
            int x;
        };
        std::vector<Placed> placed;
        placed.reserve(length);
        int pen = 0;
        int left = 0, right = 0, top = 0, bottom = 0;
        bool inked = false;
        for (size_t i = 0; i < length; ++i) {
            // Ink starts at most about one em left of its pen: past this
            // point nothing more can land inside the widest mask.
            if (inked && pen > left + kMaxMaskWidth + 2 * m_PixelHeight) break;
            const Glyph& glyph = Rendered(static_cast<char32_t>(text[i]));
            if (glyph.width > 0 && glyph.height > 0) {
                const int x = pen + glyph.left;
                const int y = -glyph.top;
                if (!inked) {
                    left = x, right = x + glyph.width, top = y, bottom = y + glyph.height;
                    inked = true;
                } else {
                    left = std::min(left, x), right = std::max(right, x + glyph.width);
                    top = std::min(top, y), bottom = std::max(bottom, y + glyph.height);
                }
                placed.push_back({&glyph, x});
            }
            pen += glyph.advance;
        }
        CoverageMask mask;
        if (!inked) return mask;
        mask.left = left;
        mask.top = top;
        mask.width = std::min(right - left, kMaxMaskWidth);
        mask.height = bottom - top;
        mask.alpha.assign(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height), 0);
        for (const Placed& item : placed) {
            const Glyph& glyph = *item.glyph;
            const int x0 = item.x - mask.left;
            const int y0 = -glyph.top - mask.top;
            const int from = std::max(0, -x0);
            const int to = std::min(glyph.width, mask.width - x0);
            for (int row = 0; row < glyph.height; ++row) {
                const uint8_t* source = glyph.alpha.data() + static_cast<size_t>(row) * glyph.width;
                uint8_t* target = mask.alpha.data() + static_cast<size_t>(y0 + row) * mask.width + x0;
                for (int column = from; column < to; ++column) {
                    // Overlapping ink (a slanted or tight pair) adds up as
                    // paint over paint would, never past full coverage.
                    const unsigned a = target[column], b = source[column];
                    target[column] = static_cast<uint8_t>(a + b - (a * b + 127) / 255);
                }
            }
        }
        return mask;
    }

    size_t LastRenderColourFringes() const override { return 0; }

private:
    // The candidate at i, opened on first use; null when it cannot be.
    SizedFace* Candidate(size_t i) const {
        if (!m_Tried[i]) {
            m_Tried[i] = true;
            FcPattern* pattern = m_Candidates.Get()->fonts[i];
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch && file) {
                FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
                m_Faces[i] = m_Library.Open(reinterpret_cast<const char*>(file), index, m_PixelHeight, m_Bold, m_Italic);
            }
        }
        return m_Faces[i].get();
    }

    void ReadMetrics(FT_Face face) {
        const FT_Size_Metrics& size = face->size->metrics;
        m_Metrics.ascent = CeilPixels(size.ascender);
        m_Metrics.descent = CeilPixels(-size.descender);
        m_Metrics.lineHeight = std::max(RoundPixels(size.height), m_Metrics.ascent + m_Metrics.descent);
        // FreeType gives the underline's centre (negative below the
        // baseline) and thickness in font units.
        const FT_Pos thickness = FT_MulFix(face->underline_thickness, size.y_scale);
        const FT_Pos centre = FT_MulFix(face->underline_position, size.y_scale);
        m_Metrics.underlineThickness = std::max(1, RoundPixels(thickness));
        m_Metrics.underlinePosition = RoundPixels(-centre - thickness / 2);
        // Kept inside the descent, so that the canvas draws it inside the line.
        if (m_Metrics.underlineThickness > m_Metrics.descent) m_Metrics.underlineThickness = std::max(1, m_Metrics.descent);
        m_Metrics.underlinePosition =
            std::clamp(m_Metrics.underlinePosition, 0, std::max(0, m_Metrics.descent - m_Metrics.underlineThickness));
    }

    void TrimCache() const {
        if (m_Glyphs.size() > kMaxCachedGlyphs || m_GlyphBytes > kMaxGlyphCacheBytes) {
            m_Glyphs.clear();
            m_GlyphBytes = 0;
        }
    }

    // The glyph of character with its advance; its face is the first
    // candidate that maps the character, else the primary face's missing
    // glyph. Control characters take no room and draw nothing.
    Glyph& Lookup(char32_t character) const {
        auto [it, inserted] = m_Glyphs.try_emplace(character);
        Glyph& glyph = it->second;
        if (!inserted) return glyph;
        if (character < 0x20 || character == 0x7F) {
            glyph.rendered = true;
            return glyph;
        }
        glyph.face = m_Primary;
        glyph.index = 0;
        for (size_t i = 0; i < m_Faces.size(); ++i) {
            FcCharSet* characters = nullptr;
            // The candidate's character set lets us skip faces without
            // opening them; FT_Get_Char_Index has the last word (0: none).
            if (FcPatternGetCharSet(m_Candidates.Get()->fonts[i], FC_CHARSET, 0, &characters) == FcResultMatch &&
                !FcCharSetHasChar(characters, character)) {
                continue;
            }
            SizedFace* face = Candidate(i);
            if (!face) continue;
            if (const FT_UInt index = FT_Get_Char_Index(face->face.Get(), character); index != 0) {
                glyph.face = face;
                glyph.index = index;
                break;
            }
        }
        std::lock_guard<std::mutex> hold(glyph.face->lock);
        FT_Face ft = glyph.face->face.Get();
        // FT_Load_Glyph: 0 on success, the slot's advance then holds the
        // hinted advance in 26.6 (whole pixels with hinting on).
        if (FT_Load_Glyph(ft, glyph.index, kLoadFlags) == 0) {
            glyph.advance = RoundPixels(ft->glyph->advance.x + glyph.face->emboldenStrength);
        }
        return glyph;
    }

    // The glyph with its bitmap.
    const Glyph& Rendered(char32_t character) const {
        Glyph& glyph = Lookup(character);
        if (glyph.rendered) return glyph;
        glyph.rendered = true;
        std::lock_guard<std::mutex> hold(glyph.face->lock);
        FT_Face ft = glyph.face->face.Get();
        if (FT_Load_Glyph(ft, glyph.index, kLoadFlags) != 0) return glyph;
        FT_GlyphSlot slot = ft->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return glyph;
        if (glyph.face->emboldenStrength > 0) FT_Outline_Embolden(&slot->outline, glyph.face->emboldenStrength);
        // FT_RENDER_MODE_NORMAL: an 8-bit gray bitmap with 256 levels;
        // bitmap_left/bitmap_top place it relative to the pen.
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0) return glyph;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        glyph.alpha.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height));
        const int maxLevel = std::max(1, static_cast<int>(bitmap.num_grays) - 1);
        for (int row = 0; row < glyph.height; ++row) {
            // A negative pitch means the rows are stored bottom-up.
            const int sourceRow = bitmap.pitch >= 0 ? row : glyph.height - 1 - row;
            const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(sourceRow) * std::abs(bitmap.pitch);
            uint8_t* target = glyph.alpha.data() + static_cast<size_t>(row) * glyph.width;
            if (maxLevel == 255) {
                std::memcpy(target, source, static_cast<size_t>(glyph.width));
            } else {
                for (int column = 0; column < glyph.width; ++column) target[column] = static_cast<uint8_t>(source[column] * 255 / maxLevel);
            }
        }
        m_GlyphBytes += glyph.alpha.size();
        return glyph;
    }

    FontLibrary& m_Library;
    FcFontSetHandle m_Candidates;
    int m_PixelHeight;
    bool m_Bold;
    bool m_Italic;
    FontMetrics m_Metrics;
    SizedFace* m_Primary = nullptr;
    // Caches filled on use; this object is used by one thread at a time.
    mutable std::vector<std::shared_ptr<SizedFace>> m_Faces;  // per candidate
    mutable std::vector<bool> m_Tried;
    mutable std::unordered_map<char32_t, Glyph> m_Glyphs;
    mutable size_t m_GlyphBytes = 0;
};

}  // namespace

std::unique_ptr<FontFace> OpenFont(const FontRequest& request) {
    FontLibrary* library = FontLibrary::Instance();
    if (!library) return nullptr;
    const int pixelHeight = std::clamp(request.pixelHeight, kMinPixelHeight, kMaxPixelHeight);
    FcFontSetHandle candidates = library->SortedFaces(request, pixelHeight);
    if (!candidates) return nullptr;
    auto font = std::make_unique<FreeTypeFont>(*library, std::move(candidates), pixelHeight, request.bold, request.italic);
    if (!font->OpenPrimary()) return nullptr;
    return font;
}

const char* RasterizerName() { return "freetype"; }

}  // namespace platform

// GCC says it builds with AddressSanitizer by __SANITIZE_ADDRESS__, clang
// (the fuzz build) by __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define NOTAVION_WITH_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NOTAVION_WITH_ASAN 1
#endif
#endif

#if defined(NOTAVION_WITH_ASAN)
// LeakSanitizer reads this hook, when the program defines it, for leaks not
// to report. Debian's fontconfig 2.14 loses a few hundred bytes while it
// parses its configuration in FcInit, once per process, out of our reach.
// Built without frame pointers, fontconfig's frames are all the stack shows.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// Without this every program that draws text ends by listing that one
// suppression.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
