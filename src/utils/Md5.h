#pragma once
// MD5 (RFC 1321) digests as 32 lower-case hexadecimal digits, computed with
// the LZMA SDK's Md5.c.
#include <string>
#include <string_view>

namespace Utils {

std::string Md5Hex(std::string_view data);

// The digest of the file at path, read in kFileBlockBytes blocks; empty
// when the file cannot be opened or read.
std::string GetFileMd5(const std::wstring& path);
constexpr size_t kFileBlockBytes = 64 * 1024;

}  // namespace Utils
