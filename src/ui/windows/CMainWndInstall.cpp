// The main window's install flow: the checks before an installation, the
// network check, the orchestrator's start, every status report, the
// progress shown, and what follows a successful installation.
#include "ui/windows/CMainWnd.h"

#include "ui/toolkit/controls/CProgressUI.h"
#include "ui/toolkit/window/ControlOperations.h"
#include "ui/windows/CMessageBoxWnd.h"
#include "ui/windows/Language.h"
#include "ui/windows/ProgressText.h"
#include "ui/windows/StatusValues.h"
#include "ui/windows/WindowTexts.h"

#include "config/InstallerConfig.h"
#include "download/StatusCallback.h"
#include "install/CDownloadInstaller.h"
#include "install/InstallCodes.h"
#include "platform/FileSystem.h"
#include "platform/System.h"
#include "utils/Path.h"
#include "utils/Stopwatch.h"
#include "utils/SystemInfo.h"
#include "utils/Thread.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace {

// 2^30 bytes, so 1610612736 free bytes give 1.5 GiB.
constexpr double kBytesPerGiB = 1073741824.0;
constexpr wchar_t kNetworkCheckThreadName[] = L"ABDEF";
// Used as the bar's fill after a successful installation, and only when the skin has this file.
constexpr wchar_t kInstalledProgressImage[] = L"res\\mainWnd\\installPrg3.png";
// A start URL is opened only when longer than this.
constexpr size_t kMinStartUrlChars = 5;

}  // namespace

// Returns false after telling the user why it stopped. True means a network check or an install
// notification will follow.
bool CMainWnd::StartInstall(const std::wstring& folder, bool desktopShortcut, bool quickLaunch) {
    const InstallerConfig& config = InstallerConfig::Instance();
    // Steps 1 and 2: nothing of the product may run.
    if (IsProcessRunning(kUninstallerCopyExe) != 0 && !config.m_InsNew) {
        ShowProductRunning(m_ExistingInstallation);
        return false;
    }
    if (IsProcessRunning(kProductExe) != 0 && !config.m_InsNew) {
        ShowProductRunning(true);
        return false;
    }
    // Disabled while the checks and message boxes run. OnInstallNotification enables it again,
    // which is why each failed check below raises install with false.
    toolkit::EnableControl(m_CustomeInstallBtn, false);

    // Steps 4 and 5: the folder, and room for the product on its drive. A
    // folder not given from a root would depend on where the installer was
    // started, and one too long would fail the download.
    const std::optional<std::wstring> full = platform::FullFolderPath(folder);
    // No full path, a path longer than kMaxInstallDirChars or a failed folder creation all give
    // the same invalid-path message.
    if (!full || full->size() > CDownloadInstaller::kMaxInstallDirChars || !Utils::CreateDirectories(*full)) {
        ShowMessageBox(L"MessageBox2Wnd.xml", *this, WindowTexts::Get(WindowTexts::kInvalidPath),
                       WindowTexts::Get(WindowTexts::kTipCaption));
        // Raised at once, so the button is enabled again before this returns.
        RaiseInstall(false, false);
        return false;
    }
    // Exactly 1.0 GiB passes. A failed query gives 0 and fails.
    if (FreeGibibytes(*full) < 1.0) {
        // A skin without a language file has no text 104: the user must
        // still learn why nothing installs (the built-in text).
        ShowMessageBox(L"MessageBox2Wnd.xml", *this, WindowTexts::Get(WindowTexts::kLowSpace),
                       WindowTexts::Get(WindowTexts::kTipCaption));
        RaiseInstall(false, false);
        return false;
    }

    // Steps 6 and 7.
    m_ChosenInstallFolder = *full;
    // Where MayOverrideWithoutUninstall allows it, an empty uninstaller path is passed; otherwise
    // the remembered uninstaller is passed.
    const std::wstring uninstaller = MayOverrideWithoutUninstall(*full) ? std::wstring() : m_UninstallerPath;
    // Configured here, before OnInstallNotification calls Start with this configuration.
    if (m_Installer)
        m_Installer->Configure(config.m_DownloadUrl, m_InstalledPath, uninstaller, *full, desktopShortcut, quickLaunch,
                               m_ConsoleUserIsAdmin, m_ProcessIsAdmin, GetSelectedLanguageCode());

    // The network check first, or the start after this message.
    if (config.m_IsCheckNet) {
        // Waiting for a previous check is short: it only asks the network
        // list service. The window never waits for its own check.
        m_NetCheck.reset();
        // The worker gets copies of the poster and the check, so it reads no window member.
        toolkit::CrossThreadPoster poster = m_Poster;
        NetworkCheck check = NetworkCheckInUse();
        Utils::RestartThread(m_NetCheck, nullptr, kNetworkCheckThreadName, [poster, check](void*) -> uint32_t {
            const uint32_t value = check();
            // The value rides in wParam. HandleWindowMessage turns it into "checknet", which
            // raises install. Without a poster the answer is lost.
            if (poster) poster(kNetworkCheckedMessage, value, 0);
            return 0;
        });
    } else {
        // Raised after the current message, so the installation starts once the click has been
        // handled.
        RaiseInstall(true, true);
    }
    return true;
}

double CMainWnd::FreeGibibytes(const std::wstring& folder) const {
    // An injected query wins. Otherwise the answer is the bytes available to the user on the
    // folder's drive.
    if (m_FreeSpaceQuery) return m_FreeSpaceQuery(folder);
    Utils::HardDiskManager disk;
    disk.CheckFreeSpace(Utils::DriveOf(folder));
    return static_cast<double>(disk.m_FreeBytesAvailable) / kBytesPerGiB;
}

uint32_t CMainWnd::CheckNetworkWithCom() {
    // The COM apartment lasts for the scope of the check.
    const platform::ComApartment com;
    return Utils::CheckNetwork();
}

CMainWnd::NetworkCheck CMainWnd::NetworkCheckInUse() const {
    return m_NetworkCheck ? m_NetworkCheck : NetworkCheck(&CMainWnd::CheckNetworkWithCom);
}

void CMainWnd::ShowProductRunning(bool close) {
    ShowMessageBox(L"MessageBox1Wnd.xml", *this, WindowTexts::Get(WindowTexts::kProductRunning),
                   WindowTexts::Get(WindowTexts::kTipCaption));
    // close decides whether the window closes after the message.
    if (close) PostClose(1);
}

void CMainWnd::RaiseInstall(bool proceed, bool async) {
    // proceed becomes wParam 1 or 0, which OnInstallNotification reads back.
    RaiseNotification(Root(), L"install", proceed ? 1 : 0, 0, async);
}

void CMainWnd::OnInstallNotification(bool proceed) {
    // A second go while one installation runs (two quick clicks with the
    // network check on: each check says go) would start the same job
    // twice.
    if (proceed && CurrentPage() == kInstallingPage) proceed = false;
    if (proceed) {
        const int page = CurrentPage();
        // Any page other than the custom page, including the finished page, counts as a welcome
        // start. Failures return to this page.
        m_StartPage = page == kCustomPage ? kCustomPage : kWelcomePage;
        // Each attempt's package share starts from nothing, whatever an
        // earlier attempt reached.
        m_ShownInstallFraction = 0.0;
        SelectPage(kInstallingPage);
        corvel::reporting::ReportView(Params());
        if (m_Installer) {
            m_Installer->Start();
            // The pending-status timer starts with the job and looks every kPendingStatusLookMs
            // (500 ms).
            toolkit::SetControlTimer(*this, Root(), kPendingStatusTimer, kPendingStatusLookMs);
        }
    }
    // Enabled again whether or not the installation proceeded.
    toolkit::EnableControl(m_CustomeInstallBtn, true);
}

void CMainWnd::StartStopwatch() {
    // 0 without a host; StopwatchSeconds then gives 0 as well, since it also needs a host.
    m_DownloadStartTick = Host() ? Host()->TickCount() : 0;
    m_DownloadStopwatchRunning = true;
}

double CMainWnd::StopwatchSeconds() const {
    if (!m_DownloadStopwatchRunning || !Host()) return 0;
    return Utils::Stopwatch::SecondsBetween(m_DownloadStartTick, Host()->TickCount());
}

void CMainWnd::ShowPercent(int percent) {
    // The label's user data from the skin and the language's text are both handed to
    // Progress::LabelText.
    const std::wstring userFormat = m_ProgressLb ? m_ProgressLb->GetUserData() : std::wstring();
    // Once the download has run longer than kPatienceAfterSeconds, the patient text is chosen.
    const bool patient = StopwatchSeconds() > Progress::kPatienceAfterSeconds;
    const std::wstring languageFormat =
        WindowTexts::FromLanguage(patient ? WindowTexts::kProgressPatient : WindowTexts::kProgressSoon);
    toolkit::WriteControlText(m_ProgressLb, Progress::LabelText(userFormat, patient, percent, languageFormat));
    toolkit::SetProgressValue(m_InstallPrg, percent);
}

void CMainWnd::OnInstallStatus(StatusRecord* received) {
    // Owned from here, so every path, including unknown codes, deletes the record on return.
    const std::unique_ptr<StatusRecord> record(received);
    if (!record) return;
    // The same download scale goes to both DownloadPercent and InstallPercent.
    const double scale = InstallerConfig::Instance().m_DownloadScale;
    switch (record->code) {
        case DownloadCode::kBegins:
            if (!m_DownloaderStartReported) {
                m_DownloaderStartReported = true;
                // Reports from here on carry the configured AB value. A kDownloaderStartedMessage
                // that arrived first was reported with the initial value.
                m_AbValue = InstallerConfig::Instance().GetAbValue();
                Report(L"下载器启动");
            }
            // The completion report and the patience text both measure from this moment.
            StartStopwatch();
            Report(L"开始下载大包");
            break;
        case DownloadCode::kProgress:
            ShowPercent(Progress::DownloadPercent(record->value, scale));
            break;
        case DownloadCode::kComplete:
            Report(L"大包下载完毕", L"", static_cast<float>(StopwatchSeconds()));
            break;
        case DownloadCode::kFailed:
            OnDownloadFailed(*record);
            break;
        case DownloadCode::kDigestNote:
            ReportFailureReason(record->value, record->text, true);
            break;
        case InstallCode::kBegins:
            WriteSettingsFiles();
            break;
        case InstallCode::kProgress:
            // The fraction is carried from record to record in m_ShownInstallFraction and reset
            // for each attempt.
            m_ShownInstallFraction = Progress::AdvanceInstallFraction(m_ShownInstallFraction, record->value);
            ShowPercent(Progress::InstallPercent(m_ShownInstallFraction, scale));
            break;
        case InstallCode::kSucceeded: {
            Report(L"安装成功");
            toolkit::SetProgressValue(m_InstallPrg, 100);
            if (SkinFileExists(kInstalledProgressImage)) {
                toolkit::SetProgressFillImage(m_InstallPrg, kInstalledProgressImage);
                toolkit::RedrawControl(m_InstallPrg);
            }
            toolkit::WriteControlText(m_SoftNameLbl, kProductName);
            toolkit::ShowControl(m_SoftNameLbl, true);
            SelectPage(kFinishedPage);
            // The page switches before FinishInstall, so its timers and product start happen over
            // the finished page.
            FinishInstall();
            break;
        }
        case InstallCode::kFailed:
            OnInstallFailed(*record);
            break;
        // Package values arrive as records and are stored for FinishInstall and StartProduct.
        case PackageValueCode::kInstallPath:
            m_ChosenInstallFolder = record->text;
            break;
        case PackageValueCode::kStartExe:
            m_ProductExecutable = record->text;
            break;
        case PackageValueCode::kUninstallEp:
            m_UninstallerToRecord = record->text;
            break;
        case PackageValueCode::kStartUrl:
            m_StartUrl = record->text;
            break;
        case PackageValueCode::kStartupStyle:
            m_StartupStyle = StatusValueToInt(record->value);
            break;
        case PackageValueCode::kTopShowMs:
            // The 32-bit conversion keeps -1 possible, which FinishInstall turns into the longest
            // timer.
            m_TopShowDelay = StatusValueTo32Bits(record->value);
            break;
        case PackageValueCode::kFinishCloseMs:
            m_FinishCloseDelay = StatusValueTo32Bits(record->value);
            break;
        case PackageValueCode::kMessage:
            ShowMessageBox(L"MessageBox1Wnd.xml", *this, record->text, WindowTexts::Get(WindowTexts::kMessageCaption));
            break;
        // An uninstall that did not run or failed is shown as the product running. The window
        // returns to the start page and closes when an installation exists.
        case UninstallCode::kNotRun:
        case UninstallCode::kFailed:
            ShowMessageBox(L"MessageBox1Wnd.xml", *this, WindowTexts::Get(WindowTexts::kProductRunning),
                           WindowTexts::Get(WindowTexts::kTipCaption));
            SelectPage(m_StartPage);
            if (m_ExistingInstallation) PostClose(1);
            break;
        default:
            break;
    }
}

void CMainWnd::OnDownloadFailed(const StatusRecord& record) {
    ReportDownloadFailure(record.value, record.text);
    // Kept in a local, so every choice returns to the page the failed attempt started from.
    const int startPage = m_StartPage;
    switch (ShowMessageBox(L"NetworkTipWnd.xml", *this)) {
        case kMessageBoxOk:
            // A retry repeats the same kind of installation as the failed attempt.
            if (startPage == kCustomPage) {
                StartInstall(GetChosenInstallFolder(), toolkit::IsChecked(m_CreateDSCb),
                             toolkit::IsChecked(m_CreateQSCb));
            } else {
                StartInstall(GetDefaultInstallFolder(), true, true);
            }
            break;
        case kMessageBoxCancel:
            if (m_ExistingInstallation) PostClose(1);
            break;
        default:
            break;
    }
    // Runs after every choice. A retry that proceeds shows the installing page later, when its
    // install notification arrives.
    SelectPage(startPage);
}

void CMainWnd::OnInstallFailed(const StatusRecord& record) {
    ReportFailureReason(record.value, record.text, false);
    ShowMessageBox(L"MessageBox2Wnd.xml", *this,
                   record.text.empty() ? WindowTexts::Get(WindowTexts::kInstallFailed) : record.text,
                   WindowTexts::Get(WindowTexts::kTipCaption));
    m_ShownInstallFraction = 0.0;
    auto* bar = toolkit::As<toolkit::CProgressUI>(m_InstallPrg);
    // The label and the bar are reset only when the bar reached 70 or more; below that they keep
    // their values.
    if (bar && bar->GetValue() >= 70) {
        toolkit::WriteControlText(m_ProgressLb, WindowTexts::Get(WindowTexts::kProgressStart));
        toolkit::SetProgressValue(m_InstallPrg, 0);
    }
    // Install failures always return to the welcome page, unlike download failures.
    SelectPage(kWelcomePage);
}

void CMainWnd::FinishInstall() {
    // The records and settings are written before the product may start.
    SaveInstallRecords();
    WriteSettingsFiles();
    // Style 1 starts the product at once; style 2 waits for the open button.
    if (m_StartupStyle == 1) StartProduct();
    // The delays are unsigned milliseconds: -1 asks for the longest timer.
    if (m_TopShowDelay != 0)
        toolkit::SetControlTimer(*this, Root(), kTopShowTimer, static_cast<uint32_t>(m_TopShowDelay));
    // 0 means no timer. The default of -1 becomes 4294967295 ms.
    if (m_FinishCloseDelay != 0)
        toolkit::SetControlTimer(*this, Root(), kFinishCloseTimer, static_cast<uint32_t>(m_FinishCloseDelay));
}

void CMainWnd::StartProduct() {
    // The URL must be longer than kMinStartUrlChars, so 6 characters pass and 5 do not.
    if (m_StartUrl.size() > kMinStartUrlChars) OpenWithShell(m_StartUrl, L"", platform::ShowCommand::kMaximized);
    if (platform::PathExists(m_ProductExecutable)) {
        // Lets pending window messages through before the executable is opened.
        if (Host()) Host()->PumpBriefly();
        OpenWithShell(m_ProductExecutable, L"", platform::ShowCommand::kNormal);
    }
}
