#pragma once
// Address helpers of the downloaders.
#include <string>

namespace Utils {

// The name of the folder that holds the file in address: the text between
// the last two "/" (empty when there are fewer). The package server names
// that folder after the package's MD5 digest.
std::string GetUrlMd5(const std::string& address);

// Printable ASCII (33 to 126) unchanged, a blank as "+", every other UTF-8
// byte as "%XX" (upper-case hex): separators such as ":", "/", "?" and "&"
// pass through.
std::wstring UrlEscape(const std::wstring& address);

}  // namespace Utils
