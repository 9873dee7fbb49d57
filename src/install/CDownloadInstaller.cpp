#include "install/CDownloadInstaller.h"

#include "config/InstallerConfig.h"
#include "download/DownloaderChoice.h"
#include "install/InstallCodes.h"
#include "platform/FileSystem.h"
#include "platform/Thread.h"
#include "utils/Log.h"
#include "utils/Path.h"
#include "utils/SystemInfo.h"

namespace {

// The package path the last deletion used, shared by every job of the
// process: a later job in another folder removes the earlier job's package.
std::mutex g_LastDeletedLock;
std::wstring g_LastDeletedPackage;

}  // namespace

CDownloadInstaller::CDownloadInstaller(StatusCallback callback, std::wstring url, std::wstring uninstallerPath,
                                       std::wstring installDir, bool desktopShortcut, bool quickLaunch,
                                       bool adminAct)
    : m_Url(std::move(url)),
      m_UninstallerPath(std::move(uninstallerPath)),
      m_DesktopShortcut(desktopShortcut),
      m_QuickLaunch(quickLaunch),
      m_AdminAct(adminAct),
      m_Callback(std::move(callback)),
      m_InstallDir(std::move(installDir)) {}

CDownloadInstaller::~CDownloadInstaller() {
    {
        std::lock_guard<std::mutex> lock(m_StopLock);
        m_Stopping = true;
    }
    // No receiver reaches a stage any more, so each can go while a code
    // that it or the stage before it reported is still on its way.
    StopProductWait();
    m_UnInstaller.reset();
    m_Downloader.reset();
    m_Installer.reset();
    RemoveUninstallerCopy();
}

void CDownloadInstaller::StartStage(const std::function<void()>& start) {
    std::lock_guard<std::mutex> lock(m_StopLock);
    if (!m_Stopping) start();
}

void CDownloadInstaller::Configure(std::wstring url, std::wstring previousInstallDir, std::wstring uninstallerPath,
                                   std::wstring installDir, bool desktopShortcut, bool quickLaunch, bool adminAct,
                                   bool authorizationAct, std::wstring language) {
    m_Url = std::move(url);
    m_PreviousInstallDir = std::move(previousInstallDir);
    m_UninstallerPath = std::move(uninstallerPath);
    {
        std::lock_guard<std::mutex> lock(m_PathLock);
        m_InstallDir = std::move(installDir);
    }
    m_DesktopShortcut = desktopShortcut;
    m_QuickLaunch = quickLaunch;
    m_AdminAct = adminAct;
    m_AuthorizationAct = authorizationAct;
    m_InstallLanguage = std::move(language);
}

void CDownloadInstaller::Start() {
    // A job that still waits for the product to end is replaced by this one.
    StopProductWait();

    std::wstring installDir;
    std::wstring packagePath;
    {
        std::lock_guard<std::mutex> lock(m_PathLock);
        m_PackagePath = Utils::JoinPath(m_InstallDir, kPackageName);
        m_PackageLeftRunning = false;
        installDir = m_InstallDir;
        packagePath = m_PackagePath;
    }
    const InstallerConfig& config = InstallerConfig::Instance();
    UTILS_LOG(L"DL_TYPE=%d\r\n", config.m_DownloadType);
    m_JobActive = true;

    if (!m_Downloader) m_Downloader = CreateDownloader(config.m_DownloadType);
    if (!m_Installer) {
        m_Installer = std::make_unique<CInstaller>(
            [this](int32_t code, double value, const wchar_t* text) { OnPackageStatus(code, value, text); },
            L"\"" + packagePath + L"\"", installDir);
        m_Installer->m_OnChildEnded = [this] { DeletePackageLeftRunning(); };
    }
    m_Installer->m_InstallDir = installDir;
    m_Installer->m_DesktopShortcut = m_DesktopShortcut;
    m_Installer->m_QuickLaunch = m_QuickLaunch;
    m_Installer->m_AdminAct = m_AdminAct;
    m_Installer->m_AuthorizationAct = m_AuthorizationAct;
    m_Installer->m_InstallLanguage = m_InstallLanguage;

    if (!platform::PathExists(m_UninstallerPath)) {
        m_Downloader->Start();
        return;
    }
    PrepareUninstaller();
    if (!config.m_InsNew) {
        m_UnInstaller->Start();
        return;
    }
    // The product must have ended before its uninstaller runs; the wait
    // has no limit, so it runs on a worker and the window stays responsive.
    m_StopProductWait = false;
    Utils::RestartThread(m_ProductWait, this, L"ABDEF", [](void* self) {
        static_cast<CDownloadInstaller*>(self)->WaitForProductThenUninstall();
        return 0u;
    });
}

std::wstring CDownloadInstaller::PackagePath() const {
    std::lock_guard<std::mutex> lock(m_PathLock);
    return m_PackagePath;
}

bool CDownloadInstaller::IsRunning() const {
    // The flag is cleared by the very code whose stage then goes on only
    // to wait for its child; the runners say when that wait has ended.
    return m_JobActive || (m_Installer && m_Installer->IsRunning()) || (m_UnInstaller && m_UnInstaller->IsRunning());
}

std::unique_ptr<CDownloader> CDownloadInstaller::CreateDownloader(int32_t type) {
    StatusCallback receiver = [this](int32_t code, double value, const wchar_t* text) {
        OnDownloadStatus(code, value, text);
    };
    return download::MakeDownloader(type, std::move(receiver), m_Url, PackagePath());
}

void CDownloadInstaller::PrepareUninstaller() {
    // The previous job's runner has ended (the window starts a job only
    // when none runs) and its copy can go.
    m_UnInstaller.reset();
    RemoveUninstallerCopy();
    m_UninstallerCopyFolder = Utils::GetTempDownloadFolder();
    const std::wstring copyPath =
        m_UninstallerCopyFolder.empty() ? std::wstring() : Utils::JoinPath(m_UninstallerCopyFolder, kUninstallerCopyName);
    // A failed copy shows as the runner's 5004 "copy missing". The folder
    // is new, so nothing that was there before can run in the copy's place.
    if (!copyPath.empty()) platform::CopyOneFile(m_UninstallerPath, copyPath);
    m_UnInstaller = std::make_unique<UnInstaller>(
        [this](int32_t code, double value, const wchar_t* text) { OnUninstallStatus(code, value, text); }, copyPath,
        platform::RemoveFileSpec(m_UninstallerPath));
}

void CDownloadInstaller::RemoveUninstallerCopy() {
    if (m_UninstallerCopyFolder.empty()) return;
    // An uninstaller that outlived its wait still runs from the copy, and
    // Windows keeps a running program's file: the folder then stays.
    platform::DeleteOneFile(Utils::JoinPath(m_UninstallerCopyFolder, kUninstallerCopyName));
    platform::RemoveOneDirectory(m_UninstallerCopyFolder);
    m_UninstallerCopyFolder.clear();
}

void CDownloadInstaller::WaitForProductThenUninstall() {
    while (IsProcessRunning(kProductProcessName) != 0) {
        if (m_StopProductWait) return;
        platform::SleepMilliseconds(kProductPollMs);
    }
    if (!m_StopProductWait) StartStage([this] { m_UnInstaller->Start(); });
}

void CDownloadInstaller::StopProductWait() {
    if (!m_ProductWait) return;
    m_StopProductWait = true;
    m_ProductWait->Join();
    m_ProductWait.reset();
}

void CDownloadInstaller::OnDownloadStatus(int32_t code, double value, const wchar_t* text) {
    m_Callback(code, value, text);
    switch (code) {
        case DownloadCode::kBegins:
            CreateInstallDir();
            UTILS_LOG(L"DL_CODE_START\r\n");
            break;
        case DownloadCode::kProgress:
            UTILS_LOG(L"DL_CODE_PROGRESS\r\n");
            break;
        case DownloadCode::kComplete:
            UTILS_LOG(L"DOWNLOAD_SUCCESS\r\n");
            // The package runs held as its verdict left it.
            StartStage([this] { m_Installer->Start(m_Downloader->TakeVerifiedPackage()); });
            UTILS_LOG(L"DL_CODE_SUCCESS\r\n");
            break;
        case DownloadCode::kFailed:
            DeletePackage();
            m_JobActive = false;
            UTILS_LOG(L"DL_CODE_FAIL\r\n");
            break;
        case DownloadCode::kRetryAsked:
            UTILS_LOG(L"DL_CODE_RETRY\r\n");
            StartStage([this] { m_Downloader->Start(); });
            break;
        default:
            break;
    }
}

void CDownloadInstaller::OnUninstallStatus(int32_t code, double value, const wchar_t* text) {
    m_Callback(code, value, text);
    switch (code) {
        case UninstallCode::kBegins:
            UTILS_LOG(L"UNIST_CODE_START\r\n");
            break;
        case UninstallCode::kProgress:
            UTILS_LOG(L"UNIST_CODE_PROGRESS\r\n");
            break;
        case UninstallCode::kSucceeded:
            UTILS_LOG(L"UNIST_CODE_SUCCESS\r\n");
            // The download begins only once the old version is gone.
            StartStage([this] {
                if (m_Installer) m_Downloader->Start();
            });
            break;
        case UninstallCode::kNotRun:
            m_JobActive = false;
            UTILS_LOG(L"UNIST_CODE_FAIL\r\n");
            break;
        case UninstallCode::kFailed:
            m_JobActive = false;
            UTILS_LOG(L"UNIST_CODE_ERROR\r\n");
            break;
        default:
            break;
    }
}

void CDownloadInstaller::OnPackageStatus(int32_t code, double value, const wchar_t* text) {
    m_Callback(code, value, text);
    switch (code) {
        case InstallCode::kBegins:
            UTILS_LOG(L"IST_CODE_START\r\n");
            break;
        case InstallCode::kSucceeded:
            DeletePackage();
            NotePackageLeftRunning();
            m_JobActive = false;
            UTILS_LOG(L"INSTALL_SUCCESS\r\n");
            break;
        case InstallCode::kFailed:
            DeletePackage();
            NotePackageLeftRunning();
            m_JobActive = false;
            UTILS_LOG(L"IST_CODE_FAIL\r\n");
            break;
        default:
            break;
    }
}

void CDownloadInstaller::CreateInstallDir() {
    std::wstring installDir;
    {
        std::lock_guard<std::mutex> lock(m_PathLock);
        installDir = m_InstallDir;
    }
    // A folder that cannot be made is not reported here: the download then
    // fails to create its file and says so.
    Utils::CreateDirectories(installDir);
}

void CDownloadInstaller::NotePackageLeftRunning() {
    std::lock_guard<std::mutex> lock(m_PathLock);
    m_PackageLeftRunning = platform::PathExists(m_PackagePath);
}

void CDownloadInstaller::DeletePackageLeftRunning() {
    std::wstring packagePath;
    {
        std::lock_guard<std::mutex> lock(m_PathLock);
        if (!m_PackageLeftRunning) return;
        m_PackageLeftRunning = false;
        packagePath = m_PackagePath;
    }
    platform::DeleteOneFile(packagePath);
}

void CDownloadInstaller::DeletePackage() {
    const std::wstring packagePath = PackagePath();
    // One deletion at a time, its file and its record together: once this
    // job's package is gone, a later job's deletion sees this path.
    std::lock_guard<std::mutex> lock(g_LastDeletedLock);
    platform::DeleteOneFile(packagePath);
    if (!g_LastDeletedPackage.empty()) platform::DeleteOneFile(g_LastDeletedPackage);
    g_LastDeletedPackage = packagePath;
}
