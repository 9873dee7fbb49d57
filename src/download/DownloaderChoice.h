#pragma once
// The downloader a download type names: 2 the system's URL download
// (CWinDownloader), 3 the segmented one (CMTCurlDownloader), any other
// number the single-stream one (CCurlDownloader).
#include "download/CDownloader.h"
#include "download/StatusCallback.h"

#include <cstdint>
#include <memory>
#include <string>

namespace download {

constexpr int32_t kSystemDownloadType = 2;
constexpr int32_t kSegmentedDownloadType = 3;

// A new downloader of that type, reporting through callback, that fetches
// url into savePath.
std::unique_ptr<CDownloader> MakeDownloader(int32_t type, StatusCallback callback, const std::wstring& url,
                                            const std::wstring& savePath);

}  // namespace download
