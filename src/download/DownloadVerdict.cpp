/*
 * Judges a finished download by digest and signature. Each failure is reported as 1006 and the
 * file is deleted. The result is complete, one retry, or failed.
 */
#include "download/DownloadVerdict.h"

#include "download/PackageCheck.h"
#include "platform/FileSystem.h"

namespace download {

namespace {
// This is the length of an MD5 in hex. With any other length the missing digest is only noted, and
// the check still runs with the given text.
constexpr size_t kDigestChars = 32;
}

int32_t JudgeDownload(const std::wstring& path, const std::string& expectedDigest, const wchar_t* source,
                      VerifyRetry retry, bool& retried, const StatusCallback& report, platform::HeldFile& verified) {
    const std::wstring from(source);
    if (expectedDigest.size() != kDigestChars)
        report(DownloadCode::kDigestNote, 0.0, (from + L"获取url-md5失败").c_str());
    CheckedFile checked = CheckProgramFile(path, expectedDigest);
    if (checked.Passed()) {
        // On success the hold moves to the caller, so the file judged stays the one that runs.
        verified = std::move(checked.file);
        return DownloadCode::kComplete;
    }
    if (checked.failure == CheckFailure::kDigestMismatch) {
        report(DownloadCode::kDigestNote, 0.0, (from + L"文件md5校验失败").c_str());
    } else {
        report(DownloadCode::kDigestNote, static_cast<double>(checked.signature.systemCode),
               (from + L"文件校验失败：" + DescribeFailure(checked)).c_str());
    }
    // Not the package, or not one that may run: nothing may find it there.
    platform::DeleteOneFile(path);
    // retried belongs to the caller and never resets here, so a failure after one retry ends with
    // 1004 even under kOnce.
    if (retry == VerifyRetry::kNever || retried) return DownloadCode::kFailed;
    retried = true;
    return DownloadCode::kRetryAsked;
}

}  // namespace download
