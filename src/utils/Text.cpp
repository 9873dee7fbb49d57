/*
 * Code page conversions, line splitting, case-insensitive name comparison and truncation that
 * respects UTF-16 surrogate pairs. ToWide and ToNarrow hand the work to the platform code page
 * functions and return empty text when those fail. EqualsIgnoringCase compares unit by unit and
 * folds only the pairs that differ, using FoldCase.
 */
#include "utils/Text.h"

#include "platform/CodePage.h"

namespace Utils {

std::wstring ToWide(std::string_view text, uint32_t codePage) {
    std::wstring out;
    // Clearing makes a failed conversion return empty text, whatever the platform call left in
    // out.
    if (!platform::MultiByteToWide(codePage, text, out)) out.clear();
    return out;
}

std::string ToNarrow(std::wstring_view text, uint32_t codePage) {
    std::string out;
    if (!platform::WideToMultiByte(codePage, text, out)) out.clear();
    return out;
}

std::wstring AsciiToWide(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    // Going through unsigned char keeps byte 0xE9 as U+00E9 rather than a sign-extended value.
    for (char c : text) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return out;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        // Example: "a\r\nb\n" gives "a" and "b". After the final line feed, start equals the size
        // and the loop stops, so no empty last line appears. "\n\n" gives two empty lines.
        start = end + 1;
    }
    return lines;
}

namespace {

// Lower case of c where the folding knows it; c itself otherwise.
char32_t FoldCase(char32_t c) {
    if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 0x20 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1
    if (c >= 0x100 && c <= 0x17F) {                             // Latin Extended-A
        // U+0178 folds outside this block, to U+00FF.
        if (c == 0x178) return 0xFF;
        // These five code points have no one-to-one partner in this folding, so they stay as they
        // are.
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // In 0x139 to 0x148 and 0x179 to 0x17E the capitals are odd, so 0x139 folds to 0x13A.
        // Elsewhere in the block the capitals are even, so 0x100 folds to 0x101.
        if (oddUpper) return (c % 2 == 1) ? c + 1 : c;
        return (c % 2 == 0) ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;  // Greek capitals
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // Cyrillic А..Я
    // U+0400 to U+040F move up by 0x50, to U+0450 to U+045F.
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Cyrillic Ѐ..Џ
    return c;
}

}  // namespace

bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        const auto x = static_cast<char32_t>(a[k]);
        const auto y = static_cast<char32_t>(b[k]);
        // Equal units skip folding; for differing units, the two folded forms must match.
        if (x != y && FoldCase(x) != FoldCase(y)) return false;
    }
    return true;
}

std::wstring CutAtCharacter(std::wstring text, size_t maxUnits) {
    if (text.size() <= maxUnits) return text;
    size_t cut = maxUnits;
    // Example with UTF-16: cutting "a" plus a surrogate pair to 2 units would end on the high
    // surrogate, so the cut moves back to 1.
    if (sizeof(wchar_t) == 2 && cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;
    text.resize(cut);
    return text;
}

}  // namespace Utils
