#pragma once
// The verdict on a complete download, the same for every downloader: the
// file is held (so that it stays the file judged until the package has
// started), its MD5 is compared with the digest that names the package's
// folder in the address after redirects, and its signature must be the
// product publisher's (download/PackageCheck.h). A file that fails is
// deleted: nothing may run it.
#include "download/StatusCallback.h"
#include "platform/HeldFile.h"

#include <cstdint>
#include <string>

namespace download {

// Whether a failed verification may be answered by one new attempt (1005)
// in the downloader's life, or ends the download at once (1004).
enum class VerifyRetry { kOnce, kNever };

// path: the downloaded file; expectedDigest: the address's digest
// (Utils::GetUrlMd5: 32 hexadecimal digits, else none); source: the
// downloader's word in its notes ("curl", "mtcurl", "URLDownloadToFile").
//
// Reports 1006 through report when the address names no digest
// (source + "获取url-md5失败", then goes on), when the digests differ
// (source + "文件md5校验失败") and when the file cannot be held or its
// signature is refused (source + "文件校验失败：" + what failed, the value
// the system's own code). Returns the final code the caller reports: 1003
// with verified holding the file; otherwise, the file deleted, 1005 the
// first time retry allows it (retried turns true, and stays so for the
// downloader's life) and 1004 afterwards.
int32_t JudgeDownload(const std::wstring& path, const std::string& expectedDigest, const wchar_t* source,
                      VerifyRetry retry, bool& retried, const StatusCallback& report, platform::HeldFile& verified);

}  // namespace download
