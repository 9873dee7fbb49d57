#pragma once
// The SDK's name and string rules written a second time, from their
// definitions in Validation.h and not from the byte ranges Validation.cpp
// tests: the fuzz targets compare the two.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

// 1 to 100 bytes; the first a-z, A-Z, "$" or "_", the others also 0-9.
inline bool IsVariableName(std::string_view name) {
    constexpr size_t kMaxNameBytes = 100;
    constexpr std::string_view kFirst = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ$_";
    constexpr std::string_view kDigits = "0123456789";
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    if (kFirst.find(name.front()) == std::string_view::npos) return false;
    for (const char c : name.substr(1))
        if (kFirst.find(c) == std::string_view::npos && kDigits.find(c) == std::string_view::npos) return false;
    return true;
}

// Well-formed UTF-8 (shortest form, no surrogate, nothing past U+10FFFF)
// without ASCII control characters (U+0000 to U+001F and U+007F) other than
// tab, line feed and carriage return. Each sequence is decoded to its code
// point first and the code point judged afterwards.
inline bool IsAcceptedText(std::string_view text) {
    // The smallest code point that needs a sequence of 1, 2, 3 or 4 bytes.
    constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t point = 0;
        if (lead < 0x80) {
            length = 1;
            point = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            point = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            point = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;  // a continuation byte or F8..FF where a sequence starts
        }
        if (text.size() - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3F);
        }
        if (point < kShortest[length]) return false;
        if (point >= 0xD800 && point <= 0xDFFF) return false;
        if (point > 0x10FFFF) return false;
        const bool asciiControl = point < 0x20 || point == 0x7F;
        if (asciiControl && point != '\t' && point != '\n' && point != '\r') return false;
        i += length;
    }
    return true;
}

}  // namespace fuzz
