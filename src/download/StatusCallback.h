#pragma once
// How the workers of the download engine and of the package installation
// report: (code, value, text). The text is valid only during the call; a
// receiver that keeps it copies it. Receivers are called on the reporting
// worker's thread, never on the thread that started it.
#include <cstdint>
#include <functional>

using StatusCallback = std::function<void(int32_t code, double value, const wchar_t* text)>;

// The download codes every downloader reports.
namespace DownloadCode {
constexpr int32_t kBegins = 1001;       // value 1.0
constexpr int32_t kProgress = 1002;     // value: the fraction done, 0.0 to 1.0
constexpr int32_t kComplete = 1003;     // the package is at the target path
constexpr int32_t kFailed = 1004;       // for good; value: the last error code
constexpr int32_t kRetryAsked = 1005;   // the receiver answers with CDownloader::Start
constexpr int32_t kDigestNote = 1006;   // a digest message, followed by 1003, 1004 or 1005
}  // namespace DownloadCode
