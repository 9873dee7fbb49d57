/*
 * Stores and reads text registry values under the product key as UTF-16 little-endian bytes,
 * whatever the width of wchar_t. WriteRegString encodes the text with ToUtf16Bytes and hands the
 * bytes to the platform layer as REG_SZ. ReadRegString joins the raw bytes in pairs into units up
 * to the first zero unit, and FromUtf16Units turns those units back into a wide string.
 */
#include "utils/Registry.h"

#include "platform/Registry.h"

#include <vector>

namespace Utils {
namespace {

// wchar_t is UTF-16 on Windows and UTF-32 elsewhere; the stored form is
// UTF-16 little-endian on both.
std::vector<uint8_t> ToUtf16Bytes(const std::wstring& text) {
    std::vector<uint8_t> bytes;
    // The low byte goes first, so U+00E9 is stored as the bytes 0xE9, 0x00.
    const auto unit = [&bytes](uint32_t value) {
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    };
    for (const wchar_t c : text) {
        const auto value = static_cast<uint32_t>(c);
        if constexpr (sizeof(wchar_t) > 2) {
            if (value > 0xFFFF && value <= 0x10FFFF) {
                // Example: for U+1F600, subtracting 0x10000 leaves 0xF600. Its top ten bits (0x3D)
                // give 0xD83D and its low ten bits (0x200) give 0xDE00.
                unit(0xD800 + ((value - 0x10000) >> 10));
                unit(0xDC00 + ((value - 0x10000) & 0x3FF));
                continue;
            }
        }
        unit(value & 0xFFFF);
    }
    return bytes;
}

std::wstring FromUtf16Units(const std::vector<uint16_t>& units) {
    std::wstring text;
    for (size_t i = 0; i < units.size(); ++i) {
        const uint32_t unit = units[i];
        if constexpr (sizeof(wchar_t) > 2) {
            // A high surrogate with no low surrogate after it is kept as a unit of its own.
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                units[i + 1] <= 0xDFFF) {
                text += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
                ++i;
                continue;
            }
        }
        text += static_cast<wchar_t>(unit);
    }
    return text;
}

}  // namespace

bool WriteRegString(const std::wstring& name, const std::wstring& text) {
    return platform::WriteRegistryValue(kProductRegistryKey, name, platform::kRegSz, ToUtf16Bytes(text));
}

bool ReadRegString(const std::wstring& name, uint32_t& type, std::wstring& text) {
    uint32_t valueType = 0;
    std::vector<uint8_t> bytes;
    if (!platform::ReadRegistryValue(kProductRegistryKey, name, valueType, bytes)) return false;
    // Read into zeros: an odd last byte makes a unit with a zero high byte.
    std::vector<uint16_t> units;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const uint16_t unit = static_cast<uint16_t>(bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0));
        // A zero unit ends the text, so a stored terminator and any bytes after it are not read.
        if (unit == 0) break;
        units.push_back(unit);
    }
    // type and text are set only after the read has succeeded, which is why a failed read leaves
    // both unchanged.
    type = valueType;
    text = FromUtf16Units(units);
    return true;
}

}  // namespace Utils
