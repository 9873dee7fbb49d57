/*
 * Keeps the process-wide interface texts and the interface font face in function-local statics,
 * each created on first use. ExpandTextReferences replaces %{id} tokens in a text by looking them
 * up with FindInterfaceText.
 */
#include "ui/toolkit/skin/TextTable.h"

#include <map>

namespace toolkit {
namespace {

// The transparent comparator lets FindInterfaceText look up a string_view without building a
// wstring.
std::map<std::wstring, std::wstring, std::less<>>& Table() {
    static std::map<std::wstring, std::wstring, std::less<>> table;
    return table;
}

std::wstring& FontFace() {
    static std::wstring face;
    return face;
}

}  // namespace

void SetInterfaceText(std::wstring id, std::wstring text) { Table()[std::move(id)] = std::move(text); }

const std::wstring* FindInterfaceText(std::wstring_view id) {
    const auto& table = Table();
    const auto found = table.find(id);
    return found == table.end() ? nullptr : &found->second;
}

void ClearInterfaceTextsForTesting() {
    Table().clear();
    FontFace().clear();
}

void SetInterfaceFontFace(std::wstring face) { FontFace() = std::move(face); }

const std::wstring& InterfaceFontFace() { return FontFace(); }

// Example, with "7" mapped to "OK" and no text for "9": "Press %{7}, %{x} or %{9}" gives "Press
// OK, %{x} or %{9}". An unclosed "%{12" at the end is kept as written.
std::wstring ExpandTextReferences(std::wstring_view text) {
    // A text without "%{" is returned as a copy at once.
    if (text.find(L"%{") == std::wstring_view::npos) return std::wstring(text);
    std::wstring result;
    result.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find(L"%{", at);
        if (open == std::wstring_view::npos) break;
        size_t end = open + 2;
        while (end < text.size() && text[end] >= L'0' && text[end] <= L'9') ++end;
        result.append(text.substr(at, open - at));
        // A token needs at least one digit, with a closing brace right after the digits, so "%{}"
        // and "%{1a}" are not tokens.
        if (end > open + 2 && end < text.size() && text[end] == L'}') {
            const std::wstring* entry = FindInterfaceText(text.substr(open + 2, end - open - 2));
            result.append(entry ? std::wstring_view(*entry) : text.substr(open, end + 1 - open));
            at = end + 1;
        } else {
            // Not a token: keep "%{" and go on after it.
            result.append(L"%{");
            at = open + 2;
        }
    }
    result.append(text.substr(at));
    return result;
}

}  // namespace toolkit
