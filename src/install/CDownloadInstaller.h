#pragma once
// One installation job for the main window: removes the installed version
// when its uninstaller must run, downloads the package into the
// installation folder, runs it, and deletes it afterwards.
//
// The stages are chained through the workers' codes: every code reaches
// the window's callback first, unchanged, and then the receiver takes its
// own step (5003 starts the download, 1003 the package; 1004, 2003 and
// 2004 delete the package; a package still running then is deleted again
// once it has ended). The receivers run on the workers' threads; the
// window's callback must not block.
//
// What runs with the installer's rights is only ever the publisher's own,
// unchanged file: the package runs held since its downloader's verdict
// (CDownloader::TakeVerifiedPackage), the uninstaller's copy is made in a
// fresh private folder and checked by its runner (UnInstaller).
#include "download/CDownloader.h"
#include "download/StatusCallback.h"
#include "install/CInstaller.h"
#include "install/UnInstaller.h"
#include "utils/Thread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class CDownloadInstaller {
public:
    // The product's internal name in the package file name.
    static constexpr const wchar_t* kPackageName = L"__Package_Notavion.exe";
    // The longest installation folder: the package in it, and the longest
    // name a downloader gives its pieces (the package's with ".part"),
    // stay within the system's path limit (MAX_PATH, the terminator
    // included). A longer folder would fail every download, and the user
    // would be told it is the network.
    static constexpr size_t kMaxPathChars = 259;
    static constexpr size_t kMaxInstallDirChars =
        kMaxPathChars - 1 - std::char_traits<wchar_t>::length(kPackageName) - std::char_traits<wchar_t>::length(L".part");
    // The uninstaller copy, in a folder of its own made for each job
    // (Utils::GetTempDownloadFolder).
    static constexpr const wchar_t* kUninstallerCopyName = L"Notavion_un_asa.exe";
    // The installed product, which must have ended before its uninstaller
    // runs when the configuration asks for it.
    static constexpr const wchar_t* kProductProcessName = L"Notavion.exe";
    static constexpr uint32_t kProductPollMs = 100;

    CDownloadInstaller(StatusCallback callback, std::wstring url, std::wstring uninstallerPath,
                       std::wstring installDir, bool desktopShortcut, bool quickLaunch, bool adminAct);
    // Stops what still runs. First no receiver may start another stage
    // (a code already on its way is passed on, but its step is not taken);
    // then, in the order the stages start one another: the wait for the
    // product, the uninstaller runner (waits for the uninstaller to end),
    // the downloader (aborts the transfer), the package runner (waits for
    // the package to end, bounded once it has reported its result); last
    // the uninstaller's copy and its folder go. Window thread only.
    ~CDownloadInstaller();
    CDownloadInstaller(const CDownloadInstaller&) = delete;
    CDownloadInstaller& operator=(const CDownloadInstaller&) = delete;

    // Stores the job. Window thread, while no job runs.
    void Configure(std::wstring url, std::wstring previousInstallDir, std::wstring uninstallerPath,
                   std::wstring installDir, bool desktopShortcut, bool quickLaunch, bool adminAct,
                   bool authorizationAct, std::wstring language);

    // Starts the job and returns at once: the uninstaller when a file exists
    // at the uninstaller path (after the product has ended, when the
    // configuration's m_InsNew asks for that wait; the wait runs on a worker
    // of its own), otherwise the download. The downloader and the package
    // runner are made at the first start and kept, with the address and
    // package path of that start. Window thread.
    void Start();

    // The package path of the last start.
    std::wstring PackagePath() const;

    // True while a stage of the job runs: from Start until the job has
    // ended (1004, 2003, 2004, 5004 or 5005 passed on) and the runner of
    // the last stage has ended too. Window thread.
    bool IsRunning() const;

    // The receivers given to the workers.
    void OnDownloadStatus(int32_t code, double value, const wchar_t* text);
    void OnPackageStatus(int32_t code, double value, const wchar_t* text);
    void OnUninstallStatus(int32_t code, double value, const wchar_t* text);

private:
    std::unique_ptr<CDownloader> CreateDownloader(int32_t type);
    // Copies the installed uninstaller into a fresh private folder and
    // makes its runner; the copy's path is empty when no folder can be had.
    void PrepareUninstaller();
    // Deletes the previous job's copy of the uninstaller and its folder.
    void RemoveUninstallerCopy();
    void WaitForProductThenUninstall();
    void StopProductWait();
    void CreateInstallDir();
    void DeletePackage();
    // The package's result arrives while it still runs, and Windows keeps a
    // running program's file: what the deletion after 2003 or 2004 could
    // not remove is noted, and goes once the package has ended.
    void NotePackageLeftRunning();
    void DeletePackageLeftRunning();
    // Runs start (the next stage's Start) unless the job is going away; the
    // test and the start are one step as far as the destructor is concerned.
    void StartStage(const std::function<void()>& start);

    std::unique_ptr<UnInstaller> m_UnInstaller;
    std::unique_ptr<CDownloader> m_Downloader;
    std::unique_ptr<CInstaller> m_Installer;
    std::wstring m_Url;
    std::wstring m_UninstallerPath;
    std::wstring m_PreviousInstallDir;  // kept with the job; no stage reads it
    std::wstring m_InstallLanguage;
    bool m_DesktopShortcut;
    bool m_QuickLaunch;
    bool m_AdminAct;
    bool m_AuthorizationAct = false;
    StatusCallback m_Callback;

    // The receivers read these on the workers while the window may start
    // the next job after a failure.
    mutable std::mutex m_PathLock;
    std::wstring m_InstallDir;
    std::wstring m_PackagePath;
    // Set when the deletion after 2003 or 2004 left the package's file;
    // cleared by the next start, which owns the path from then on.
    bool m_PackageLeftRunning = false;

    // Set once by the destructor; afterwards no receiver starts a stage.
    std::mutex m_StopLock;
    bool m_Stopping = false;

    std::atomic<bool> m_StopProductWait{false};
    std::unique_ptr<Utils::Thread> m_ProductWait;

    // Set by Start, cleared by the code that ends the job.
    std::atomic<bool> m_JobActive{false};
    std::wstring m_UninstallerCopyFolder;  // window thread
};
