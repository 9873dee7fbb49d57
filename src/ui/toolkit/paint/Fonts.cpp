/*
 * Opens fonts at the window's device scale and caches what they produce. A FontSet holds FontInfo
 * by id and opens each Font on first Get, with unknown ids falling back to the default font or a
 * built-in one. Each Font keeps rendered coverage masks keyed by text.
 */
#include "ui/toolkit/paint/Fonts.h"

#include "ui/toolkit/geometry/Geometry.h"

#include <algorithm>

namespace toolkit {

Font::Font(const FontInfo& info, float scale) : m_Info(info) {
    platform::FontRequest request;
    request.face = info.face;
    // The skin size is scaled and forced to at least one pixel, so size 0 still asks for a 1-pixel
    // font.
    request.pixelHeight = std::max(1, ScaleLength(info.size, scale));
    request.bold = info.bold;
    request.italic = info.italic;
    m_Face = platform::OpenFont(request);
    // Without a face, the metrics keep their default values.
    if (m_Face) m_Metrics = m_Face->Metrics();
}

std::vector<int> Font::PenPositions(std::wstring_view text) const {
    // Without a face, one zero per character keeps the result the same length as the text.
    if (!m_Face) return std::vector<int>(text.size(), 0);
    return m_Face->PenPositions(text);
}

int Font::Width(std::wstring_view text) const {
    if (text.empty() || !m_Face) return 0;
    const std::vector<int> pens = m_Face->PenPositions(text);
    // The last pen position is the advance of the whole text.
    return pens.empty() ? 0 : pens.back();
}

const platform::CoverageMask& Font::Render(std::wstring_view text) const {
    static const platform::CoverageMask kNothing;
    if (!m_Face || text.empty()) return kNothing;
    // The std::less<> comparator lets a string_view find an entry without building a wstring.
    if (const auto found = m_Runs.find(text); found != m_Runs.end()) return found->second;
    // Once the cap is reached the whole cache is cleared rather than evicting one entry.
    if (m_Runs.size() >= kMaxCachedRuns) m_Runs.clear();
    return m_Runs.emplace(std::wstring(text), m_Face->Render(text)).first->second;
}

void FontSet::Add(int id, const FontInfo& info, bool isDefault) {
    m_Infos[id] = info;
    // Dropping the opened font makes the next Get reopen it with the new info; a new default also
    // drops the -1 fallback slot.
    m_Open.erase(id);
    if (isDefault) {
        m_DefaultId = id;
        m_Open.erase(-1);
    }
}

const FontInfo* FontSet::InfoOf(int id) const {
    const auto found = m_Infos.find(id);
    return found == m_Infos.end() ? nullptr : &found->second;
}

const Font& FontSet::Get(int id) const {
    // An unknown id resolves to the default id if that is registered, else to -1, which has no
    // info unless -1 was added, so FontInfo{} is used. Unknown ids then share the resolved id's
    // opened font.
    if (!m_Infos.count(id)) id = m_Infos.count(m_DefaultId) ? m_DefaultId : -1;
    auto& open = m_Open[id];
    if (!open) {
        const FontInfo* info = InfoOf(id);
        open = std::make_unique<Font>(info ? *info : FontInfo{}, m_Scale);
    }
    return *open;
}

}  // namespace toolkit
