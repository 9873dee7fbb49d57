// The main window: construction, start-up, pages, the user's clicks and
// choices, its messages and root timers.
#include "ui/windows/CMainWnd.h"

#include "ui/toolkit/controls/CComboUI.h"
#include "ui/toolkit/controls/CLabelUI.h"
#include "ui/toolkit/controls/COptionUI.h"
#include "ui/toolkit/controls/SequenceControls.h"
#include "ui/toolkit/paint/TextDraw.h"
#include "ui/toolkit/skin/ControlRegistry.h"
#include "ui/toolkit/window/ControlOperations.h"
#include "ui/windows/CMessageBoxWnd.h"
#include "ui/windows/MainPages.h"
#include "ui/windows/WindowTexts.h"

#include "config/InstallerConfig.h"
#include "install/CDownloadInstaller.h"
#include "platform/FileSystem.h"
#include "utils/Log.h"
#include "utils/Path.h"
#include "utils/SystemInfo.h"
#include "utils/Thread.h"

#include <climits>
#include <cmath>

using corvel::reporting::ReportClick;

namespace {

// The icon resource number handed to the host's SetIcon in OnWindowInit.
constexpr int kWindowIconId = 145;

// The callers below test the result for null before they use it.
toolkit::CSequenceLabelUI* AsSequenceLabel(toolkit::CControlUI* control) {
    return toolkit::As<toolkit::CSequenceLabelUI>(control);
}

// Used to size and fill the product name labels in OnWindowInit.
toolkit::CLabelUI* AsLabel(toolkit::CControlUI* control) {
    return toolkit::As<toolkit::CLabelUI>(control);
}

}  // namespace

// Builds the frame from the skin file's window parameters. The shell opener set here is the
// default one, and SetShellOpener replaces it for tests.
CMainWnd::CMainWnd() : CSkinFrame(toolkit::InstallerWindowParams(kSkinFile)) {
    // What the installer opens (the product, its addresses) is opened by
    // the desktop's shell, with the user's rights rather than the
    // installer's administrator rights, where that shell can be reached.
    m_ShellOpener = [](const ShellRequest& request) {
        const platform::ShellRoute route = platform::OpenAsDesktopUser(request.target, L"", request.folder, request.show);
        if (route == platform::ShellRoute::kDesktopShell)
            UTILS_LOG(L"opened by the desktop's shell, with the user's rights: %s\r\n", request.target);
        else if (route == platform::ShellRoute::kThisProcess)
            UTILS_LOG(L"opened by the installer, with its own rights: %s\r\n", request.target);
        // Only kNotOpened counts as a failure, so a target opened by either route makes
        // OpenWithShell return true.
        return route != platform::ShellRoute::kNotOpened;
    };
}

CMainWnd::~CMainWnd() {
    // The orchestrator stops its workers first; their reports then find the
    // window's queue gone (or are discarded with it).
    m_Installer.reset();
    // The network check thread is released last. Its function holds copies of the poster and the
    // check, not the window, so it touches no window member while it finishes.
    m_NetCheck.reset();
}

// Every custom control name in the skin goes to the sequence control factory; the window adds none
// of its own.
std::unique_ptr<toolkit::CControlUI> CMainWnd::CreateCustomControl(std::wstring_view name) {
    return toolkit::CreateSequenceControl(name);
}

// Gives -1 when mainTabLt is missing or is not a tab layout, so a caller comparing with the Page
// values sees no page.
int CMainWnd::CurrentPage() const {
    auto* tab = toolkit::As<toolkit::CTabLayoutUI>(m_MainTabLt);
    return tab ? tab->GetCurSel() : -1;
}

// Empty while no installer exists, for example before OnWindowInit has created it.
std::wstring CMainWnd::PackagePath() const { return m_Installer ? m_Installer->PackagePath() : std::wstring(); }

// The Page values are indexes into mainTabLt, so SelectPage(kFinishedPage) shows its fourth item.
void CMainWnd::SelectPage(int page) { toolkit::ShowTabPage(m_MainTabLt, page, true); }

void CMainWnd::FocusPagePrimary() {
    auto* tab = toolkit::As<toolkit::CTabLayoutUI>(m_MainTabLt);
    const int page = CurrentPage();
    // The range check covers a -1 from CurrentPage and a skin with fewer items than the Page
    // values expect.
    if (tab && page >= 0 && page < tab->GetCount()) FocusFirst(tab->GetItemAt(page));
}


bool CMainWnd::OpenWithShell(const std::wstring& target, const std::wstring& folder, platform::ShowCommand show) {
    // False both when no opener is set and when the opener could not open the target.
    return m_ShellOpener && m_ShellOpener(ShellRequest{target, folder, show});
}

// Every report carries the AB parameter. It starts as "IN" and is replaced from the configuration
// when the download begins.
corvel::reporting::ReportParams CMainWnd::Params() const { return {{L"AB", m_AbValue}}; }

void CMainWnd::Report(const std::wstring& taskName, const std::wstring& reason, float elapsed) {
    // elapsed is in seconds where a caller measures it, and 0 otherwise.
    corvel::reporting::ReportTask(taskName, reason, elapsed, Params());
}

int CMainWnd::TextWidth(const toolkit::CLabelUI& label, const std::wstring& text) {
    const toolkit::Size size = toolkit::MeasureText(Fonts().Get(label.GetFont()), text, label.GetTextFormat(), INT_MAX);
    // The measured width is in scaled pixels, so dividing by Scale() and rounding up gives skin
    // pixels. For example, 151 pixels at a scale of 1.5 gives ceil(100.67) = 101.
    return static_cast<int>(std::ceil(size.cx / Scale()));
}

// Runs on the installer's worker threads. The record's pointer travels in lParam of
// kInstallStatusMessage, and on the window's side OnInstallStatus or DiscardWindowMessage deletes
// it.
void CMainWnd::PostStatus(int32_t code, double value, const wchar_t* text) {
    auto record = std::make_unique<StatusRecord>(StatusRecord{code, value, text ? std::wstring(text) : std::wstring()});
    // With no poster (no host) or a refused post, ownership stays here and the code below decides
    // what happens to the record.
    if (m_Poster && m_Poster(kInstallStatusMessage, 0, reinterpret_cast<intptr_t>(record.get()))) {
        record.release();  // the window's now
        return;
    }
    // Only records that end a stage are kept, and the pending-status timer picks them up. Progress
    // and the other records are lost.
    if (PendingStatus::EndsAStage(code)) {
        UTILS_LOG(L"status %d not posted to the window; kept for its next look\r\n", code);
        // PendingStatus holds the record until OnRootTimer takes it on a later kPendingStatusTimer
        // tick.
        m_PendingStatus.Keep(std::move(record));
    } else {
        UTILS_LOG(L"status %d not posted to the window; dropped\r\n", code);
    }
}

// The order matters: the poster must exist before the installer that posts through it, and the
// controls must be found before the language, the labels and the folder edit are written.
void CMainWnd::OnWindowInit() {
    // Steps 1 and 2: the base's set-up, which also takes the caption off.
    CSkinFrame::OnWindowInit();
    toolkit::IWindowHost* host = Host();
    if (host) {
        host->SetIcon(kWindowIconId);
        // The poster is taken only when there is a host. Without one, m_Poster stays empty and
        // every status goes to PostStatus's fallback.
        m_Poster = host->MakeCrossThreadPoster();
    }

    // The controls the window drives, found once.
    const auto find = [this](const wchar_t* name) { return toolkit::LookupControl(*this, name); };
    // A name the skin lacks leaves its member null.
    m_MainTabLt = find(L"mainTabLt");
    m_DefaultInstallBtn = find(L"defaultInstallBtn");
    m_CustomeBtn = find(L"customeBtn");
    m_TipLbl = find(L"tipLbl");
    m_TreatyCb = find(L"treatyCb");
    m_TreatyBtn = find(L"treatyBtn");
    m_ServiceCb = find(L"serviceCb");
    m_InstallDirEdit = find(L"installDirEdit");
    m_ChDirBtn = find(L"chDirBtn");
    m_CreateDSCb = find(L"createDSCb");
    m_CreateQSCb = find(L"createQSCb");
    m_CustomeInstallBtn = find(L"customeInstallBtn");
    m_ProgressAnLb = find(L"progressAnLb");
    m_ProgressLb = find(L"progressLb");
    m_InstallPrg = find(L"installPrg");
    m_OpenProduceBtn = find(L"openProduceBtn");
    m_FinishedLbl = find(L"finishedLbl");
    m_BackBtn = find(L"backBtn");
    m_SoftNameLbl = find(L"softNameLbl");
    m_LanguageCombo = find(L"languageCombo");
    // The three title labels are sized and filled together with m_SoftNameLbl below.
    m_BTitleLbl[0] = find(L"bTitleLbl1");
    m_BTitleLbl[1] = find(L"bTitleLbl2");
    m_BTitleLbl[2] = find(L"bTitleLbl3");
    m_AbLeftBtn = find(L"ableftBtn");
    m_AbRightBtn = find(L"abrightBtn");

    // A screen reader names the default actions in the interface's language.
    toolkit::access::SetActionNamer(&WindowTexts::ActionName);
    // The language list starts on the user's language.
    if (m_LanguageCombo) SelectInitialLanguage();

    // The product name labels just as wide as the name.
    for (toolkit::CControlUI* control : {m_SoftNameLbl, m_BTitleLbl[0], m_BTitleLbl[1], m_BTitleLbl[2]}) {
        toolkit::CLabelUI* label = AsLabel(control);
        // Controls that are missing or are not labels are skipped.
        if (!label) continue;
        // The width is fixed to the measured width of the name before the text is written.
        toolkit::FixControlWidth(label, TextWidth(*label, kProductName));
        toolkit::WriteControlText(label, kProductName);
    }

    // The installer job that downloads and runs the package, reporting
    // through posted status records.
    m_Installer = std::make_unique<CDownloadInstaller>(
        [this](int32_t code, double value, const wchar_t* text) { PostStatus(code, value, text); }, L"", L"", L"",
        true, true, true);

    // The installation on record, the folder to offer, the window centred.
    LoadInstallRecords();
    // A remembered folder counts as an existing installation only while it is still on disk. A
    // record naming a removed folder is treated as a fresh installation.
    m_ExistingInstallation = !m_InstalledPath.empty() && platform::PathExists(m_InstalledPath);
    // The default folder is offered even when an installation exists; HandleExistingInstallation
    // decides what happens next.
    toolkit::WriteControlText(m_InstallDirEdit, GetDefaultInstallFolder());
    if (host) host->CenterWindow();

    // The first page's primary action has the keyboard from the start.
    FocusPagePrimary();

    // Runs last, after the window is centred and focused, because it may show a message box over
    // the window, start an installation or close the window.
    if (m_ExistingInstallation) HandleExistingInstallation();
}

void CMainWnd::HandleExistingInstallation() {
    // m_InsNew decides every branch: with it set, the running check is skipped and the reinstall
    // starts without asking.
    const InstallerConfig& config = InstallerConfig::Instance();
    // The language the installed product uses.
    ApplyInstalledLanguage(m_InstalledPath);
    // The product running: it cannot be replaced now.
    if (IsProcessRunning(kProductExe) != 0 && !config.m_InsNew) {
        ShowMessageBox(L"MessageBox1Wnd.xml", *this, WindowTexts::Get(WindowTexts::kProductRunning),
                       WindowTexts::Get(WindowTexts::kTipCaption));
        PostClose(1);
        return;
    }
    // Asked to install anew: over the installed one, without asking.
    if (config.m_InsNew) {
        // Both shortcuts are requested, as on the default installation.
        StartInstall(m_InstalledPath, true, true);
        return;
    }
    // Otherwise the user chooses: install over it, or start it.
    switch (ShowMessageBox(L"InstalledPathTipWnd.xml", *this)) {
        case kMessageBoxOk:
            StartInstall(m_InstalledPath, true, true);
            break;
        case kMessageBoxCancel:
            // Kept in m_ProductExecutable, the same member StartProduct opens.
            m_ProductExecutable = m_InstalledPath + L"\\" + kProductExe;
            OpenWithShell(m_ProductExecutable, m_InstalledPath, platform::ShowCommand::kNormal);
            PostClose(1);
            break;
        default:
            PostClose(1);
            break;
    }
}

// Each branch handles its case, and the base frame then receives every notification at the end.
void CMainWnd::OnNotification(toolkit::Notification& notification) {
    const std::wstring& type = notification.type;
    toolkit::CControlUI* sender = notification.sender;
    // Timer, checknet and install notifications are acted on only when the root raised them, so
    // other controls' notifications of those names are ignored.
    const bool fromRoot = sender && sender == Root();
    if (type == L"tabselect") {
        OnTabSelect();
    } else if (type == L"selectchanged") {
        OnSelectChanged(sender);
    } else if (type == L"timer" && fromRoot) {
        OnRootTimer(notification.wParam);
    } else if (type == L"itemselect" && sender && sender == m_LanguageCombo) {
        auto* combo = toolkit::As<toolkit::CComboUI>(m_LanguageCombo);
        if (combo) ApplyLanguage(combo->GetCurSel());
    } else if (type == L"checknet" && fromRoot) {
        // wParam carries the packed network value from kNetworkCheckedMessage. Above 0xFFFF means
        // a poor network, so 0x10000 is poor and 0xFFFF is not.
        const bool poor = static_cast<uint32_t>(notification.wParam) > 0xFFFF;
        if (poor)
            ShowMessageBox(L"MessageBox2Wnd.xml", *this, WindowTexts::Get(WindowTexts::kPoorNetwork),
                           WindowTexts::Get(WindowTexts::kTipCaption));
        // A poor network raises install with proceed false, at once. That only re-enables the
        // custom install button.
        RaiseInstall(!poor, false);
    } else if (type == L"install" && fromRoot) {
        // RaiseInstall puts 1 in wParam to proceed and 0 otherwise.
        OnInstallNotification(notification.wParam != 0);
    }
    CSkinFrame::OnNotification(notification);
}

void CMainWnd::OnTabSelect() {
    const int page = CurrentPage();
    MainPages::ShowLook(*this, page);
    FocusPagePrimary();

    // The progress animation restarts on the installing page. On the finished page its timer is
    // stopped and the finished animation starts instead.
    if (page == kInstallingPage) {
        if (auto* animation = AsSequenceLabel(m_ProgressAnLb)) animation->Restart();
    } else if (page == kFinishedPage) {
        if (auto* animation = AsSequenceLabel(m_ProgressAnLb))
            toolkit::KillControlTimer(*this, animation, toolkit::kSequenceTimerId);
        if (auto* finished = AsSequenceLabel(m_FinishedLbl)) finished->Restart();
    }
}

void CMainWnd::OnSelectChanged(toolkit::CControlUI* sender) {
    if (!sender) return;
    // Shows the treaty link's option as selected exactly when the treaty box is checked.
    const auto showTreatyLike = [this] {
        auto* option = toolkit::As<toolkit::COptionUI>(m_TreatyBtn);
        if (option) option->Selected(toolkit::IsChecked(m_TreatyCb), false);
    };
    if (sender == m_TreatyCb) {
        // Acceptance needs the treaty box and, when the skin has one, the service box.
        const bool accepted = toolkit::IsChecked(m_TreatyCb) && (!m_ServiceCb || toolkit::IsChecked(m_ServiceCb));
        showTreatyLike();
        if (accepted) {
            toolkit::EnableControl(m_CustomeBtn, true);
            // Hides the tip that a default-install click without acceptance showed.
            toolkit::ShowControl(m_TipLbl, false);
        } else {
            // Only the custom button is disabled here. The default install button keeps its state
            // and tests the treaty box itself when clicked.
            toolkit::EnableControl(m_CustomeBtn, false);
        }
    } else if (sender == m_ServiceCb) {
        const bool selected = toolkit::IsChecked(m_ServiceCb);
        if (selected) {
            // Checking the service box again re-enables custom install only when the treaty box is
            // checked too, but re-enables default install in any case.
            if (toolkit::IsChecked(m_TreatyCb)) toolkit::EnableControl(m_CustomeBtn, true);
            toolkit::EnableControl(m_DefaultInstallBtn, true);
        } else {
            toolkit::EnableControl(m_CustomeBtn, false);
            toolkit::EnableControl(m_DefaultInstallBtn, false);
        }
    } else if (sender == m_TreatyBtn) {
        showTreatyLike();
    }
}

void CMainWnd::OnControlClick(toolkit::CControlUI* sender) {
    if (!sender) return;
    if (sender == m_DefaultInstallBtn) {
        // The click is reported before the treaty test, so a click that only shows the tip is
        // reported as well.
        ReportClick(Params(), L"立即安装");
        if (toolkit::IsChecked(m_TreatyCb)) {
            // Default install always uses the default folder with both shortcuts.
            StartInstall(GetDefaultInstallFolder(), true, true);
        } else {
            toolkit::ShowControl(m_TipLbl, true);
        }
    } else if (sender == m_CustomeBtn) {
        ReportClick(Params(), L"自定义安装");
        SelectPage(kCustomPage);
        toolkit::FocusControl(m_CustomeInstallBtn);
    } else if (sender == m_TreatyBtn) {
        OpenWithShell(NOTAVION_LICENCE_URL, L"", platform::ShowCommand::kMaximized);
    } else if (sender == m_BackBtn) {
        SelectPage(kWelcomePage);
    } else if (sender == m_ChDirBtn) {
        ChooseFolder();
    } else if (sender == m_CustomeInstallBtn) {
        ReportClick(Params(), L"自定义安装_立即安装");
        // Custom install takes the folder and both shortcut choices from the custom page.
        StartInstall(GetChosenInstallFolder(), toolkit::IsChecked(m_CreateDSCb), toolkit::IsChecked(m_CreateQSCb));
    } else if (sender == m_OpenProduceBtn) {
        // Starting the product lets the window's messages through first, so
        // a double click would arrive in the middle and start it twice.
        if (m_ProductStarting) return;
        // Never cleared here, since the window closes right after.
        m_ProductStarting = true;
        ReportClick(Params(), L"立即体验");
        // Style 2 starts the product on this click. Style 1 has already started it in
        // FinishInstall, and any other style starts nothing.
        if (m_StartupStyle == 2) StartProduct();
        PostClose(1);
    } else if (sender->GetName() == L"closebtn") {
        // On the finished page, closing needs no confirmation; elsewhere only Ok in the exit box
        // closes the window.
        if (CurrentPage() == kFinishedPage) {
            PostClose(1);
        } else if (ShowMessageBox(L"ExitTipWnd.xml", *this) == kMessageBoxOk) {
            PostClose(1);
        }
    } else {
        // Clicks not handled here reach the base frame.
        CSkinFrame::OnControlClick(sender);
    }
}

void CMainWnd::ChooseFolder() {
    // Without a host there is no folder chooser. A chooser that returns nothing leaves the edit's
    // text unchanged.
    if (!Host()) return;
    if (const auto folder = Host()->BrowseForFolder(WindowTexts::Get(WindowTexts::kFolderChooserTitle)))
        toolkit::WriteControlText(m_InstallDirEdit, *folder);
}

void CMainWnd::OnRootTimer(int id) {
    if (id == kTopShowTimer) {
        // The first two timers each fire once, because each is killed right after its action.
        if (Host()) Host()->BringToFront();
        toolkit::KillControlTimer(*this, Root(), kTopShowTimer);
    } else if (id == kFinishCloseTimer) {
        PostClose(1);
        toolkit::KillControlTimer(*this, Root(), kFinishCloseTimer);
    } else if (id == kPendingStatusTimer) {
        // Asked before the record is taken: a job that has ended kept its
        // end, if its post was refused, before it ended.
        const bool running = m_Installer && m_Installer->IsRunning();
        std::unique_ptr<StatusRecord> record = m_PendingStatus.Take();
        if (record) {
            // OnInstallStatus takes ownership and deletes the record. One kept record is handled
            // per tick.
            OnInstallStatus(record.release());
        } else if (!running) {
            // The timer keeps looking while the job runs, even with nothing kept. It stops at the
            // first empty look after the job has ended.
            toolkit::KillControlTimer(*this, Root(), kPendingStatusTimer);
        }
    }
}

bool CMainWnd::HandleWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case toolkit::kWmClose:
            // Nothing closes the window while the installation runs; once
            // no stage runs any more (a package that reported and hangs has
            // been left after its wait), the installing page closes too.
            if (CurrentPage() == kInstallingPage && m_Installer && m_Installer->IsRunning()) return true;
            break;
        case kDownloaderStartedMessage:
            // This message and DownloadCode::kBegins share m_DownloaderStartReported, so the start
            // is reported once, whichever arrives first.
            if (!m_DownloaderStartReported) {
                m_DownloaderStartReported = true;
                Report(L"下载器启动");
            }
            break;
        case kInstallStatusMessage:
            // Ownership passes to OnInstallStatus. Returning true keeps the base frame from seeing
            // the record.
            OnInstallStatus(reinterpret_cast<StatusRecord*>(lParam));
            return true;
        case kNetworkCheckedMessage:
            // Turns the worker's posted answer into a root "checknet" notification. The value is
            // stored as int32, and OnNotification casts it back to uint32, so a value above
            // 0x7FFFFFFF still compares correctly.
            toolkit::SendNotification(*this,
                                      toolkit::Notification{L"checknet", L"", Root(), 0, {},
                                                            static_cast<int32_t>(static_cast<uint32_t>(wParam)), 0},
                                      false, true);
            return true;
        default:
            break;
    }
    return CSkinFrame::HandleWindowMessage(message, wParam, lParam);
}

void CMainWnd::DiscardWindowMessage(uint32_t message, uintptr_t, intptr_t lParam) {
    // Records still queued when the window goes are deleted here. Other messages carry nothing to
    // free.
    if (message == kInstallStatusMessage) delete reinterpret_cast<StatusRecord*>(lParam);
}
