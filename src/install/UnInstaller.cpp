/*
 * Runs the previous version's uninstaller as a hidden child through ChildRun and turns its report
 * lines into UninstallCode callbacks. Start builds the command line on the calling thread. Run, on
 * the worker, checks the copy, holds it while ChildRun starts it, and reads every line with Parse,
 * which may switch m_CodePage for the lines after it. The final code comes from Parse when a line
 * gives a result, and from Run when the child could not start or ended without one.
 */
#include "install/UnInstaller.h"

#include "download/PackageCheck.h"
#include "install/InstallCodes.h"
#include "install/ReportLines.h"
#include "platform/FileSystem.h"
#include "utils/SystemInfo.h"
#include "utils/Text.h"

namespace {

constexpr const wchar_t* kMissingText = L"可执行卸载文件不存在";
constexpr const wchar_t* kRefusedText = L"可执行卸载文件校验失败：";
// 5004's value for a copy its check refused (1.0 missing, 2.0 not started).
constexpr double kRefusedValue = 3.0;
constexpr const wchar_t* kFailText = L"安装包卸载失败";

const wchar_t* Flag(bool value) { return value ? L"true" : L"false"; }

}  // namespace

UnInstaller::UnInstaller(StatusCallback callback, std::wstring exePath, std::wstring installedDir)
    : m_Callback(std::move(callback)),
      m_ExePath(std::move(exePath)),
      m_InstalledDir(std::move(installedDir)),
      m_Child(L"UnInstaller", [this] { Run(); }) {}

UnInstaller::~UnInstaller() = default;

void UnInstaller::Start() { m_Child.Start(BuildCommandLine()); }

std::wstring UnInstaller::BuildCommandLine() const {
    std::wstring user;
    // admin is false whenever the console user's name cannot be obtained, whatever that account
    // is.
    const bool admin = Utils::GetActiveConsoleUserName(user) && Utils::IsAdminAccount(user);
    return FormatCommandLine(m_ExePath, admin, Utils::IsRunAsAdmin(), m_InstalledDir);
}

std::wstring UnInstaller::FormatCommandLine(const std::wstring& exePath, bool adminAccount, bool elevated,
                                            const std::wstring& installedDir) {
    // Without quotes, a copy under a folder with a blank ("C:\Users\John
    // Smith\...") would make the system try "C:\Users\John" first.
    return L"\"" + exePath + L"\" /S -adminact=" + Flag(adminAccount) + L" -authorizationact=" + Flag(elevated) +
           L" -console=show _?=" + installedDir;
}

void UnInstaller::Run() {
    if (!platform::PathExists(m_ExePath)) {
        Report(UninstallCode::kNotRun, 1.0, kMissingText);
        return;
    }
    // Held from here until it has started: what starts is what was checked.
    download::CheckedFile copy = download::CheckProgramFile(m_ExePath, std::string());
    if (!copy.Passed()) {
        // A copy that fails its check is deleted before the refusal is reported.
        platform::DeleteOneFile(m_ExePath);
        Report(UninstallCode::kNotRun, kRefusedValue, kRefusedText + download::DescribeFailure(copy));
        return;
    }
    m_Child.HoldUntilStarted(std::move(copy.file));
    Report(UninstallCode::kProgress, 0.0);

    // A line over 1023 characters is refused as well.
    const install::ChildRun::Outcome outcome = m_Child.RunChild(
        m_CodePage, [this](const std::wstring& line) { return Parse(line); }, install::ChildRun::Reading::kEverything);
    if (outcome == install::ChildRun::Outcome::kNotStarted) {
        Report(UninstallCode::kNotRun, 2.0);
        return;
    }
    // An end without a result counts as success with value 1.0; for kResult nothing more is sent,
    // because Parse already reported 5003 or 5005 for the line that gave it.
    if (outcome == install::ChildRun::Outcome::kNoResult) Report(UninstallCode::kSucceeded, 1.0);
}

int UnInstaller::Parse(const std::wstring& text) {
    using install::MatchKey;
    int result = ParseResult::kNone;
    // Each line of text is matched on its own, and the last key that gives a result decides what
    // is returned.
    for (const std::wstring_view line : install::SplitReportLines(text)) {
        std::wstring_view value;
        if (MatchKey(line, L"Progress=", value)) {
            // A value that is not a finite number reports a progress of 0.0.
            Report(UninstallCode::kProgress, install::ScanDecimal(value));
        } else if (MatchKey(line, L"Error=", value)) {
            Report(UninstallCode::kFailed, 0.0, install::ValueText(value));
            result = ParseResult::kFailure;
        } else if (MatchKey(line, L"State=", value)) {
            // Only Success and Fail give a result, with blanks around them ignored; any other
            // state is passed over without a report.
            const std::wstring_view state = install::TrimSpace(value);
            if (state == L"Success") {
                Report(UninstallCode::kSucceeded, 0.0);
                result = ParseResult::kSuccess;
            } else if (state == L"Fail") {
                Report(UninstallCode::kFailed, 0.0, kFailText);
                result = ParseResult::kFailure;
            }
        } else if (MatchKey(line, L"Encode=", value)) {
            // Only UTF-8 is recognised here; any other word means the ANSI code page.
            m_CodePage = install::TrimSpace(value) == L"UTF8" ? Utils::kCodePageUtf8
                                                                                  : Utils::kCodePageAnsi;
        }
    }
    return result;
}

void UnInstaller::Report(int32_t code, double value, const std::wstring& text) const {
    m_Callback(code, value, text.c_str());
}
