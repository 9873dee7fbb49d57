/*
 * Runs the downloaded package on the runner's worker and turns what it writes into status codes.
 * Start builds the command line from the choices the orchestrator set and hands it and the held
 * package file to ChildRun. Run reports the start codes, lets ChildRun feed each piece of output
 * to Parse, and adds a final code when the child gave none. Parse maps each "Key=value" line to a
 * code, remembers the last final result, and may change the code page used for reading.
 */
#include "install/CInstaller.h"

#include "config/InstallerConfig.h"
#include "install/InstallCodes.h"
#include "install/ReportLines.h"
#include "utils/Log.h"
#include "utils/Text.h"

namespace {

// The text reported with 2004 when the package writes State=Fail.
constexpr const wchar_t* kFailText = L"安装包安装失败";

// The package's options take the literal words true and false.
const wchar_t* Flag(bool value) { return value ? L"true" : L"false"; }

}  // namespace

CInstaller::CInstaller(StatusCallback callback, std::wstring command, std::wstring installDir)
    : m_InstallDir(std::move(installDir)),
      m_Callback(std::move(callback)),
      m_Command(std::move(command)),
      m_Child(L"ABDEF", [this] { Run(); }) {}

CInstaller::~CInstaller() = default;

// The line is built here, on the caller's thread, so it reflects the fields as they are at this
// call.
void CInstaller::Start(platform::HeldFile package) { m_Child.Start(BuildCommandLine(), std::move(package)); }

std::wstring CInstaller::BuildCommandLine() const {
    std::wstring line = m_Command;
    line += L" /S -console=show -version=1.0.0";
    line += std::wstring(L" -adminact=") + Flag(m_AdminAct);
    line += std::wstring(L" -authorizationact=") + Flag(m_AuthorizationAct);
    line += std::wstring(L" -dsc=") + Flag(m_DesktopShortcut);
    line += std::wstring(L" -ssc=") + Flag(m_QuickLaunch);
    if (!m_InstallLanguage.empty()) line += L" -inslang=\"" + m_InstallLanguage + L"\"";
    const std::wstring& extra = InstallerConfig::Instance().m_InstCmd;
    if (!extra.empty()) line += L" " + extra;
    // With installDir C:\X the line ends in -instdir="C:\X" /D=C:\X: /D= comes last and carries
    // the folder without quotes.
    if (!m_InstallDir.empty()) {
        line += L" -instdir=\"" + m_InstallDir + L"\"";
        line += L" /D=" + m_InstallDir;
    }
    return line;
}

void CInstaller::Run() {
    Report(InstallCode::kBegins, 0.0);
    // Without a program the line begins with the options; starting it then
    // fails and reports the launch failure as well.
    if (m_Command.empty()) Report(InstallCode::kFailed, 1.0);
    // The run's first progress, 0.0, is reported before the child is started.
    Report(InstallCode::kProgress, 0.0);

    const install::ChildRun::Outcome outcome = m_Child.RunChild(
        m_CodePage, [this](const std::wstring& line) { return Parse(line); }, install::ChildRun::Reading::kUntilResult);
    // No child ran, so nothing holds the package's file and m_OnChildEnded is not called.
    if (outcome == install::ChildRun::Outcome::kNotStarted) {
        Report(InstallCode::kFailed, 2.0);
        return;
    }
    // A child that ended without any State= or Error= line counts as a success, reported with 1.0
    // rather than 0.0.
    if (outcome == install::ChildRun::Outcome::kNoResult) Report(InstallCode::kSucceeded, 1.0);
    // Called only after the final code, so the receiver's deletion after 2003 or 2004 has already
    // been tried.
    if (m_OnChildEnded) m_OnChildEnded();
}

int CInstaller::Parse(const std::wstring& text) {
    using install::MatchKey;
    using install::TrimSpace;
    using install::ValueText;
    // Each line is reported at once, so one text can report both 2003 and 2004. For
    // "State=Success" then "Error=x", the return is the failure.
    int result = ParseResult::kNone;
    for (const std::wstring_view line : install::SplitReportLines(text)) {
        std::wstring_view value;
        if (MatchKey(line, L"Progress=", value)) {
            Report(InstallCode::kProgress, install::ScanDecimal(value));
        } else if (MatchKey(line, L"InstPath=", value)) {
            Report(PackageValueCode::kInstallPath, 0.0, ValueText(value));
        } else if (MatchKey(line, L"State=", value)) {
            const std::wstring_view state = TrimSpace(value);
            // Any other State value is ignored and leaves the result as it was.
            if (state == L"Success") {
                Report(InstallCode::kSucceeded, 0.0);
                result = ParseResult::kSuccess;
            } else if (state == L"Fail") {
                Report(InstallCode::kFailed, 0.0, kFailText);
                result = ParseResult::kFailure;
            }
        } else if (MatchKey(line, L"InstallVersion=", value)) {
            ScanVersion(value);
        } else if (MatchKey(line, L"ExePath=", value)) {
            const std::wstring path = ValueText(value);
            UTILS_LOG(L"ExePath: %s", path);
            Report(PackageValueCode::kStartExe, 0.0, path);
        } else if (MatchKey(line, L"StartExe=", value)) {
            Report(PackageValueCode::kStartExe, 0.0, ValueText(value));
        } else if (MatchKey(line, L"UninstExePath=", value)) {
            Report(PackageValueCode::kUninstallExe, 0.0, ValueText(value));
        } else if (MatchKey(line, L"UninstExe=", value)) {
            Report(PackageValueCode::kUninstallExe, 0.0, ValueText(value));
        } else if (MatchKey(line, L"UninstEp=", value)) {
            Report(PackageValueCode::kUninstallEp, 0.0, ValueText(value));
        } else if (MatchKey(line, L"Error=", value)) {
            // Error= reports 2004 with 1000.0 and the line's text, unlike State=Fail's 0.0.
            Report(InstallCode::kFailed, 1000.0, ValueText(value));
            result = ParseResult::kFailure;
        } else if (MatchKey(line, L"TopShowDetention=", value)) {
            Report(PackageValueCode::kTopShowMs, install::ScanInt32Bits(value));
        } else if (MatchKey(line, L"FinsihCloseDetention=", value)) {
            Report(PackageValueCode::kFinishCloseMs, install::ScanInt32Bits(value));
        } else if (MatchKey(line, L"StartUrl=", value)) {
            Report(PackageValueCode::kStartUrl, 0.0, ValueText(value));
        } else if (MatchKey(line, L"StartupStyle=", value)) {
            const std::wstring_view style = TrimSpace(value);
            // AutoStartup gives 1.0, UserStartup 2.0, and any other word 0.0.
            const double code = style == L"AutoStartup" ? 1.0 : style == L"UserStartup" ? 2.0 : 0.0;
            Report(PackageValueCode::kStartupStyle, code);
        } else if (MatchKey(line, L"Encode=", value)) {
            const std::wstring_view encoding = TrimSpace(value);
            // A value that is neither UTF8 nor ACP is read as a code page number. It applies to
            // the output read after this line.
            m_CodePage = encoding == L"UTF8"  ? Utils::kCodePageUtf8
                         : encoding == L"ACP" ? Utils::kCodePageAnsi
                                              : install::ScanCodePageNumber(encoding);
        } else if (MatchKey(line, L"Message=", value)) {
            Report(PackageValueCode::kMessage, 0.0, ValueText(value));
        }
    }
    return result;
}

// For "2.5", major becomes 2 and minor 5, and reading stops at the end. Patch keeps its earlier
// value and is not reset to 0.
void CInstaller::ScanVersion(std::wstring_view value) {
    // "%d.%d.%d": each number is stored as it is read; reading stops at the
    // first piece that does not match.
    int32_t* const parts[] = {&m_InstallVersion.major, &m_InstallVersion.minor, &m_InstallVersion.patch};
    for (size_t i = 0; i < 3; ++i) {
        if (i > 0) {
            if (value.empty() || value.front() != L'.') return;
            value.remove_prefix(1);
        }
        uint32_t bits = 0;
        if (!install::ScanInt(value, bits)) return;
        *parts[i] = static_cast<int32_t>(bits);
    }
}

// The text pointer is valid only while the callback runs. A receiver that keeps the text must copy
// it.
void CInstaller::Report(int32_t code, double value, const std::wstring& text) const {
    m_Callback(code, value, text.c_str());
}
