/*
 * Builds the downloader that a numeric download type selects, handing over the callback, address
 * and target path. The caller owns the result.
 */
#include "download/DownloaderChoice.h"

#include "download/CCurlDownloader.h"
#include "download/CMTCurlDownloader.h"
#include "download/CWinDownloader.h"

namespace download {

std::unique_ptr<CDownloader> MakeDownloader(int32_t type, StatusCallback callback, const std::wstring& url,
                                            const std::wstring& savePath) {
    switch (type) {
        case kSystemDownloadType:
            return std::make_unique<CWinDownloader>(std::move(callback), url, savePath);
        case kSegmentedDownloadType:
            return std::make_unique<CMTCurlDownloader>(std::move(callback), url, savePath);
        // Every other value lands here, 0 and negative numbers included, so any int32_t yields a
        // downloader and none is refused.
        default:
            return std::make_unique<CCurlDownloader>(std::move(callback), url, savePath);
    }
}

}  // namespace download
