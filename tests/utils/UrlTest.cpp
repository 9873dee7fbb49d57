// The downloaders' address helpers.
#include "utils/Url.h"

#include <gtest/gtest.h>

namespace {

// The digest is the text between the last two slashes, kept in its written case and not checked to
// be hex, as "software" shows. With fewer than two slashes the digest is empty.
TEST(GetUrlMd5, IsTheNameOfTheFolderHoldingTheFile) {
    const struct {
        const char* address;
        const char* digest;
    } cases[] = {
        {"http://h/f0e1d2c3b4a5968778695a4b3c2d1e0f/setup.exe", "f0e1d2c3b4a5968778695a4b3c2d1e0f"},
        {"http://h/F0E1D2C3B4A5968778695A4B3C2D1E0F/setup.exe", "F0E1D2C3B4A5968778695A4B3C2D1E0F"},  // as written
        {"http://h/software/465", "software"},
        {"setup.exe", ""},
        {"/setup.exe", ""},
        {"a/setup.exe", ""},
        {"a/b/", "b"},
    };
    for (const auto& item : cases) EXPECT_EQ(Utils::GetUrlMd5(item.address), item.digest) << item.address;
}

// Reserved URL characters and an existing %41 are left alone. A blank becomes '+'. Characters
// outside ASCII become their UTF-8 bytes, each written as %XX in upper case, and tab and DEL are
// escaped the same way.
TEST(UrlEscape, ChangesOnlyBlanksAndBytesOutsidePrintableAscii) {
    const struct {
        const wchar_t* address;
        const wchar_t* escaped;
    } cases[] = {
        {L"http://h:80/a/b?x=1&y=%41#f", L"http://h:80/a/b?x=1&y=%41#f"},
        {L"http://h/My Package.exe", L"http://h/My+Package.exe"},
        {L"http://h/安装.exe", L"http://h/%E5%AE%89%E8%A3%85.exe"},
        {L"a\tb\x7f", L"a%09b%7F"},
        {L"", L""},
    };
    for (const auto& item : cases) EXPECT_EQ(Utils::UrlEscape(item.address), item.escaped);
}

}  // namespace
