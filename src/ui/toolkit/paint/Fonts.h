#pragma once
// The fonts of one window: the skin's "Font" elements by id, opened at the
// device scale when first used, with the rendered masks of recent texts
// kept, since a window draws the same short texts on every frame.
#include "platform/TextRasterizer.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace toolkit {

// The face the windows name; also the default font's face.
constexpr const wchar_t* kDefaultFontFace = L"微软雅黑";
constexpr int kDefaultFontSize = 12;
// Rendered texts kept per font; past it the set is dropped and refilled.
constexpr size_t kMaxCachedRuns = 256;

struct FontInfo {
    std::wstring face = kDefaultFontFace;
    int size = kDefaultFontSize;  // character height in skin pixels
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// One opened font. Window thread only.
class Font {
public:
    Font(const FontInfo& info, float scale);

    const FontInfo& Info() const { return m_Info; }
    // Null only when no font at all could be opened (nothing is drawn then).
    const platform::FontFace* Face() const { return m_Face.get(); }
    const platform::FontMetrics& Metrics() const { return m_Metrics; }
    // Pen positions after each character (see platform::FontFace).
    std::vector<int> PenPositions(std::wstring_view text) const;
    int Width(std::wstring_view text) const;
    // The text's coverage mask, rendered once while it stays in the cache.
    const platform::CoverageMask& Render(std::wstring_view text) const;

private:
    FontInfo m_Info;
    std::unique_ptr<platform::FontFace> m_Face;
    platform::FontMetrics m_Metrics;
    mutable std::map<std::wstring, platform::CoverageMask, std::less<>> m_Runs;
};

class FontSet {
public:
    explicit FontSet(float scale = 1.0f) : m_Scale(scale) {}

    // A later font with the same id replaces the earlier one.
    void Add(int id, const FontInfo& info, bool isDefault);
    // The font of id; the default font for an id without one (and -1);
    // without a default font, a built-in one (the default face at 12).
    const Font& Get(int id) const;
    bool Has(int id) const { return m_Infos.count(id) != 0; }
    const FontInfo* InfoOf(int id) const;
    int DefaultId() const { return m_DefaultId; }

private:
    float m_Scale;
    std::map<int, FontInfo> m_Infos;
    int m_DefaultId = -1;
    mutable std::map<int, std::unique_ptr<Font>> m_Open;
};

}  // namespace toolkit
