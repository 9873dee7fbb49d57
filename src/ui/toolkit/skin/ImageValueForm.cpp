/*
 * Turns an image attribute's text into an ImageValue. ParseImageValue splits the text into key and
 * quoted-value pairs and hands each pair to Apply, which sets the one matching field using the
 * shared value readers. A field whose value cannot be read keeps the value it had, and a later
 * pair for the same key replaces an earlier one.
 */
#include "ui/toolkit/skin/ImageValueForm.h"

#include "ui/toolkit/skin/ValueForms.h"

#include <algorithm>

namespace toolkit {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Keys are matched exactly and case-sensitively. Values are passed on untrimmed: ParseBool sees "
// true" as false, while ParseInt trims, so fade='300' reads as 255 and fade='-5' as 0 after the
// clamp.
void Apply(ImageValue& image, std::wstring_view key, std::wstring_view value) {
    if (key == L"file") {
        image.file.assign(value);
    } else if (key == L"dest") {
        if (const auto rect = ParseRect(value)) image.dest = *rect;
    } else if (key == L"corner") {
        if (const auto rect = ParseRect(value)) image.corner = *rect;
    } else if (key == L"mask") {
        if (const auto color = ParseColor(value)) image.mask = *color;
    } else if (key == L"fade") {
        if (const auto fade = ParseInt(value)) image.fade = std::clamp(*fade, 0, 255);
    } else if (key == L"hole") {
        image.hole = ParseBool(value);
    } else if (key == L"xtiled") {
        image.xtiled = ParseBool(value);
    } else if (key == L"ytiled") {
        image.ytiled = ParseBool(value);
    }
}

}  // namespace

ImageValue ParseImageValue(std::wstring_view text) {
    ImageValue image;
    // A value without key='value' pairs is a file name, spaces and all.
    if (text.find(L"='") == std::wstring_view::npos && text.find(L"=\"") == std::wstring_view::npos) {
        image.file.assign(text);
        return image;
    }
    // Each round skips blanks, takes the text up to the next '=' as the key and the text up to the
    // same kind of quote as the value. A missing '=' or closing quote, or a character after '='
    // that is not a quote, ends parsing and keeps the pairs already applied. Example: file='a
    // b.png' fade="128" gives file "a b.png" and fade 128.
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsBlank(text[at])) ++at;
        const size_t equals = text.find(L'=', at);
        if (equals == std::wstring_view::npos || equals + 1 >= text.size()) break;
        const std::wstring_view key = text.substr(at, equals - at);
        const wchar_t quote = text[equals + 1];
        if (quote != L'\'' && quote != L'"') break;
        const size_t close = text.find(quote, equals + 2);
        if (close == std::wstring_view::npos) break;
        Apply(image, key, text.substr(equals + 2, close - equals - 2));
        at = close + 1;
    }
    return image;
}

}  // namespace toolkit
