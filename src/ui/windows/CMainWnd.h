#pragma once
// The installer's main window: four pages in one tab layout (welcome,
// custom installation, installing, finished), the install flow that drives
// the orchestrator and shows its progress, the interface language, the
// install records and the failure reports. The same class runs on the
// Win32 host and on the headless one. Window thread only, except that the
// orchestrator's callback and the network check post to it.
#include "ui/toolkit/frame/CSkinFrame.h"
#include "ui/toolkit/window/WindowHost.h"
#include "ui/windows/PendingStatus.h"
#include "ui/windows/StatusRecord.h"

#include "analytics/reporting/InstallerReporting.h"
#include "platform/Shell.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CDownloadInstaller;

namespace toolkit {
class CLabelUI;
}

namespace Utils {
class Thread;
}

class CMainWnd : public toolkit::CSkinFrame {
public:
    // The skin file and the names the window uses.
    static constexpr const wchar_t* kSkinFile = L"MainWnd.xml";
    static constexpr const wchar_t* kProductName = L"Notavion";
    static constexpr const wchar_t* kProductExe = L"Notavion.exe";
    static constexpr const wchar_t* kUninstallerCopyExe = L"Notavion_un_asa.exe";
    // Root timers.
    static constexpr int kTopShowTimer = 10;
    static constexpr int kFinishCloseTimer = 11;
    // While a job runs: looks for an end the window's queue refused.
    static constexpr int kPendingStatusTimer = 12;
    static constexpr uint32_t kPendingStatusLookMs = 500;
    // Pages of mainTabLt.
    enum Page { kWelcomePage = 0, kCustomPage = 1, kInstallingPage = 2, kFinishedPage = 3 };

    // What the window asks the shell to open; tests watch it.
    struct ShellRequest {
        std::wstring target;
        std::wstring folder;
        platform::ShowCommand show;
    };
    using ShellOpener = std::function<bool(const ShellRequest&)>;
    // The network check: the packed network value (above 0xFFFF: a poor
    // network). Runs on a worker thread, and on the window's for a failure
    // report.
    using NetworkCheck = std::function<uint32_t()>;
    // The space free to the user on the drive of a folder, in GiB.
    using FreeSpaceQuery = std::function<double(const std::wstring& folder)>;

    CMainWnd();
    // Stops the orchestrator (waiting for its workers), then waits for the
    // network check.
    ~CMainWnd() override;

    // Toolkit entry points.
    void OnWindowInit() override;
    void OnNotification(toolkit::Notification& notification) override;
    void OnControlClick(toolkit::CControlUI* sender) override;
    // The close request on the installing page is refused while a stage of
    // the installation runs; 1224 reports the
    // downloader's start once; status records and the network answer are
    // handled.
    bool HandleWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // Frees the status record of a message that was never handled.
    void DiscardWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // "SequenceButton" and "SequenceLabel" (letter case ignored).
    std::unique_ptr<toolkit::CControlUI> CreateCustomControl(std::wstring_view name) override;

    // The install flow.
    // Checks that nothing of the product runs, creates folder, requires
    // 1 GiB free on its drive and configures the orchestrator; then the
    // network check or the start follows. True when handed on.
    bool StartInstall(const std::wstring& folder, bool desktopShortcut, bool quickLaunch);
    // One status record; deletes it.
    void OnInstallStatus(StatusRecord* record);
    void FinishInstall();
    void StartProduct();

    // The interface language.
    void ApplyLanguage(int index);
    void SelectInitialLanguage();
    // The language of the installation in folder, from its "config.ini"
    // ("en-US" when the file names none); nothing changes without the file.
    void ApplyInstalledLanguage(const std::wstring& folder);
    std::wstring GetSelectedLanguageCode() const;

    // Install records and settings files.
    void LoadInstallRecords();
    std::wstring GetDefaultInstallFolder();
    bool IsDefaultInstallFolder(const std::wstring& folder);
    std::wstring GetChosenInstallFolder();
    bool MayOverrideWithoutUninstall(const std::wstring& folder) const;
    void SaveInstallRecords();
    void WriteSettingsFiles();

    // Failure reports.
    void ReportDownloadFailure(double code, const std::wstring& message);
    void ReportFailureReason(double code, const std::wstring& message, bool download);

    // What the shell is asked to open goes through opener (tests).
    void SetShellOpener(ShellOpener opener) { m_ShellOpener = std::move(opener); }
    // The system's answers replaced (tests): the network check, the free
    // space.
    void SetNetworkCheck(NetworkCheck check) { m_NetworkCheck = std::move(check); }
    void SetFreeSpaceQuery(FreeSpaceQuery query) { m_FreeSpaceQuery = std::move(query); }

    // State, for tests and the program.
    int CurrentPage() const;
    bool HasExistingInstallation() const { return m_ExistingInstallation; }
    const std::wstring& RememberedInstallFolder() const { return m_InstalledPath; }
    const std::wstring& RememberedUninstallerPath() const { return m_UninstallerPath; }
    const std::wstring& ChosenInstallFolder() const { return m_ChosenInstallFolder; }
    int32_t StartupStyle() const { return m_StartupStyle; }
    int32_t TopShowDelay() const { return m_TopShowDelay; }
    int32_t FinishCloseDelay() const { return m_FinishCloseDelay; }
    // The orchestrator's package path of the current job.
    std::wstring PackagePath() const;

private:
    // Start-up steps 11 to 15: an existing installation.
    void HandleExistingInstallation();
    void OnTabSelect();
    void OnSelectChanged(toolkit::CControlUI* sender);
    void OnRootTimer(int id);
    void ChooseFolder();
    void OnNetworkChecked(uint32_t value);
    void OnInstallNotification(bool proceed);
    void ShowPercent(int percent);
    void OnDownloadFailed(const StatusRecord& record);
    void OnInstallFailed(const StatusRecord& record);
    void ShowProductRunning(bool closeWhenInstalled);
    void SelectPage(int page);
    // The shown page's first control in Tab order (its primary action, the
    // skin puts first) takes the focus; a page without one gives it to the
    // window's first.
    void FocusPagePrimary();

    bool OpenWithShell(const std::wstring& target, const std::wstring& folder, platform::ShowCommand show);
    void StartStopwatch();
    double StopwatchSeconds() const;
    corvel::reporting::ReportParams Params() const;
    void Report(const std::wstring& taskName, const std::wstring& reason = L"", float elapsed = 0);
    // Raises "install" on the root (at once, or after the current message).
    void RaiseInstall(bool proceed, bool async);
    void PostStatus(int32_t code, double value, const wchar_t* text);
    // The width text takes in the label's font and text style, in skin
    // pixels.
    int TextWidth(const toolkit::CLabelUI& label, const std::wstring& text);
    // The free space available to the user on the drive of folder, in GiB
    // (0 when it cannot be had): the query's answer when one is set.
    double FreeGibibytes(const std::wstring& folder) const;
    // The packed network value, with COM on this thread for the query.
    static uint32_t CheckNetworkWithCom();
    // The network check in use.
    NetworkCheck NetworkCheckInUse() const;

    // Controls (null where the skin lacks them).
    toolkit::CControlUI* m_MainTabLt = nullptr;
    toolkit::CControlUI* m_DefaultInstallBtn = nullptr;
    toolkit::CControlUI* m_CustomeBtn = nullptr;
    toolkit::CControlUI* m_TipLbl = nullptr;
    toolkit::CControlUI* m_TreatyCb = nullptr;
    toolkit::CControlUI* m_TreatyBtn = nullptr;
    toolkit::CControlUI* m_ServiceCb = nullptr;
    toolkit::CControlUI* m_InstallDirEdit = nullptr;
    toolkit::CControlUI* m_ChDirBtn = nullptr;
    toolkit::CControlUI* m_CreateDSCb = nullptr;
    toolkit::CControlUI* m_CreateQSCb = nullptr;
    toolkit::CControlUI* m_CustomeInstallBtn = nullptr;
    toolkit::CControlUI* m_ProgressAnLb = nullptr;
    toolkit::CControlUI* m_ProgressLb = nullptr;
    toolkit::CControlUI* m_InstallPrg = nullptr;
    toolkit::CControlUI* m_OpenProduceBtn = nullptr;
    toolkit::CControlUI* m_FinishedLbl = nullptr;
    toolkit::CControlUI* m_BackBtn = nullptr;
    toolkit::CControlUI* m_SoftNameLbl = nullptr;
    toolkit::CControlUI* m_LanguageCombo = nullptr;
    toolkit::CControlUI* m_BTitleLbl[3] = {};
    toolkit::CControlUI* m_AbLeftBtn = nullptr;
    toolkit::CControlUI* m_AbRightBtn = nullptr;

    std::unique_ptr<CDownloadInstaller> m_Installer;
    std::unique_ptr<Utils::Thread> m_NetCheck;
    toolkit::CrossThreadPoster m_Poster;
    PendingStatus m_PendingStatus;

    std::wstring m_InstalledPath;    // remembered installation folder
    std::wstring m_UninstallerPath;  // remembered uninstaller path
    bool m_ExistingInstallation = false;
    bool m_ConsoleUserIsAdmin = false;
    bool m_ProcessIsAdmin = false;
    std::wstring m_ChosenInstallFolder;
    std::wstring m_UninstallerToRecord;
    std::wstring m_ProductExecutable;
    std::wstring m_StartUrl;
    int32_t m_StartupStyle = 0;
    int32_t m_TopShowDelay = 3000;
    int32_t m_FinishCloseDelay = -1;
    uint32_t m_DownloadStartTick = 0;
    bool m_DownloadStopwatchRunning = false;
    int m_StartPage = 0;
    double m_ShownInstallFraction = 0.0;
    std::wstring m_AbValue = L"IN";
    bool m_DownloaderStartReported = false;
    bool m_ProductStarting = false;  // "立即体验" was clicked

    ShellOpener m_ShellOpener;
    NetworkCheck m_NetworkCheck;
    FreeSpaceQuery m_FreeSpaceQuery;
};
