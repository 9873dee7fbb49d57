#pragma once
// The codes the package runner and the uninstaller runner report through
// their StatusCallback (the download codes are in download/StatusCallback.h).
#include <cstdint>

namespace InstallCode {
constexpr int32_t kBegins = 2001;     // value 0.0
constexpr int32_t kProgress = 2002;   // value: the fraction installed, 0.0 to 1.0
constexpr int32_t kSucceeded = 2003;  // 0.0 after State=Success, 1.0 after an end without a result
constexpr int32_t kFailed = 2004;     // 0.0 State=Fail, 1000.0 Error=, 1.0 no command, 2.0 not started
}  // namespace InstallCode

// Values the package reports, each from its own report line.
namespace PackageValueCode {
constexpr int32_t kInstallPath = 3000;     // text: InstPath
constexpr int32_t kStartExe = 3001;        // text: ExePath or StartExe
constexpr int32_t kUninstallExe = 3002;    // text: UninstExePath or UninstExe
constexpr int32_t kUninstallEp = 3003;     // text: UninstEp
constexpr int32_t kStartUrl = 3004;        // text: StartUrl
constexpr int32_t kStartupStyle = 3005;    // value: 0 NonStartup, 1 AutoStartup, 2 UserStartup
constexpr int32_t kTopShowMs = 3007;       // value: TopShowDetention
constexpr int32_t kFinishCloseMs = 3008;   // value: FinsihCloseDetention
constexpr int32_t kMessage = 3009;         // text: Message
}  // namespace PackageValueCode

namespace UninstallCode {
constexpr int32_t kBegins = 5001;        // reserved; never sent
constexpr int32_t kProgress = 5002;      // 0.0 at the start, then the number after Progress=
constexpr int32_t kSucceeded = 5003;     // 0.0 after State=Success, 1.0 after an end without a result
constexpr int32_t kNotRun = 5004;        // 1.0 the copy is missing, 2.0 it could not be started
constexpr int32_t kFailed = 5005;        // the Error= text, or the State=Fail text
}  // namespace UninstallCode

// What the runners' Parse returns.
namespace ParseResult {
constexpr int kNone = 0;
constexpr int kSuccess = 1;
constexpr int kFailure = 1000;
}  // namespace ParseResult
