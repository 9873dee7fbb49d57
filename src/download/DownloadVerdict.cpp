#include "download/DownloadVerdict.h"

namespace download {

namespace {
constexpr size_t kDigestChars = 32;
}

int32_t JudgeDownload(const std::string& expected, const std::function<std::string()>& actual, bool& retried,
                      const DigestNotes& notes, const StatusCallback& report) {
    if (expected.size() != kDigestChars) {
        report(DownloadCode::kDigestNote, 0.0, notes.unknown);
        return DownloadCode::kComplete;
    }
    const std::string received = actual();
    if (received.size() != kDigestChars || received == expected) return DownloadCode::kComplete;
    report(DownloadCode::kDigestNote, 0.0, notes.mismatch);
    if (retried) return DownloadCode::kFailed;
    retried = true;
    return DownloadCode::kRetryAsked;
}

}  // namespace download
