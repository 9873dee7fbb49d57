// The main window's failure reports: one analytics task whose reason
// describes the failure and, for a failed download, the machine's state.
#include "ui/windows/CMainWnd.h"

#include "ui/windows/StatusValues.h"

#include "platform/FileSystem.h"
#include "utils/Path.h"
#include "utils/Text.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

namespace {

// A reason text holds at most this many characters.
constexpr size_t kMaxReasonChars = 200;
constexpr wchar_t kDownloadFailureTask[] = L"下载失败原因";
constexpr wchar_t kInstallFailureTask[] = L"安装失败原因";

// Whether a file can be made at path: whatever is there goes first (a
// partly downloaded package does not survive the report), then an empty
// file is created and removed again.
bool CanWriteAt(const std::wstring& path) {
    if (platform::PathExists(path)) return platform::DeleteOneFile(path);
    if (!platform::WriteWholeFile(path, "")) return false;
    platform::DeleteOneFile(path);
    return true;
}

}  // namespace

void CMainWnd::ReportDownloadFailure(double code, const std::wstring& message) {
    const std::wstring package = PackagePath();
    const uint32_t network = NetworkCheckInUse()();
    const wchar_t* access = CanWriteAt(package) ? L"可读" : L"无权限";
    const double freeGiB = FreeGibibytes(Utils::ParentFolder(package));
    const std::wstring reason = fmt::sprintf(
        std::wstring(L"1.code=%ld；2.msg=%s；3.缓存磁盘容量=%.2fG；4.缓存读写权限=%s；5.服务器连接状态code=%d"),
        static_cast<long>(StatusValueToInt(code)), message, freeGiB, std::wstring(access), static_cast<int>(network));
    Report(kDownloadFailureTask, Utils::CutAtCharacter(reason, kMaxReasonChars));
}

void CMainWnd::ReportFailureReason(double code, const std::wstring& message, bool download) {
    const std::wstring reason =
        fmt::sprintf(std::wstring(L":1.code=%ld；2.msg=%s"), static_cast<long>(StatusValueToInt(code)), message);
    Report(download ? kDownloadFailureTask : kInstallFailureTask, Utils::CutAtCharacter(reason, kMaxReasonChars));
}
