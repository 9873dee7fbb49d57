#pragma once
// The verdict on a complete transfer of the libcurl downloaders: the file's
// MD5 digest against the one that names the package's folder in the
// address after redirects, with one retry granted per downloader.
#include "download/StatusCallback.h"

#include <cstdint>
#include <functional>
#include <string>

namespace download {

// The texts of the digest note (1006), each downloader its own.
struct DigestNotes {
    const wchar_t* mismatch;  // the digests differ
    const wchar_t* unknown;   // the address names no digest
};

// expected: the address's digest (Utils::GetUrlMd5: 32 hexadecimal digits,
// else not a digest); actual: gives the received file's digest (empty when
// it cannot be had), asked only when expected is one. Reports 1006 through
// report when the digests differ or the address names none, and returns
// the final code the caller reports: 1003 when they match or cannot be
// compared; on a mismatch 1005 the first time (retried turns true, and
// stays so for the downloader's life) and 1004 afterwards.
int32_t JudgeDownload(const std::string& expected, const std::function<std::string()>& actual, bool& retried,
                      const DigestNotes& notes, const StatusCallback& report);

}  // namespace download
