/*
 * GetUrlMd5 takes the folder name just before the file name in an address, and UrlEscape
 * percent-escapes an address through its UTF-8 bytes.
 */
#include "utils/Url.h"

#include "utils/Text.h"

namespace Utils {

std::string GetUrlMd5(const std::string& address) {
    const size_t last = address.rfind('/');
    if (last == std::string::npos || last == 0) return {};
    const size_t before = address.rfind('/', last - 1);
    if (before == std::string::npos) return {};
    return address.substr(before + 1, last - before - 1);
}

std::wstring UrlEscape(const std::wstring& address) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char byte : WideToUtf8(address)) {
        if (byte >= 33 && byte <= 126) {
            escaped.push_back(static_cast<char>(byte));
        } else if (byte == ' ') {
            escaped.push_back('+');
        } else {
            // A non-ASCII character is escaped byte by byte: é, as UTF-8 0xC3 0xA9, becomes
            // "%C3%A9".
            escaped.push_back('%');
            escaped.push_back(kHex[byte >> 4]);
            escaped.push_back(kHex[byte & 15]);
        }
    }
    return Utf8ToWide(escaped);
}

}  // namespace Utils
