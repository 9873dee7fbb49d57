#pragma once
// The previous version's uninstaller runner: runs a copy of the installed
// uninstaller silently, passing it the installed folder, and turns its
// report lines into uninstall codes.
//
// Reports on its "UnInstaller" worker: 5004 when the copy is missing, is
// refused by its check or cannot be started; otherwise 5002 (0.0), 5002 for
// each Progress= line,
// and 5003 or 5005 from result lines, or 5003 (1.0) when the uninstaller
// ended without one (see install/InstallCodes.h). The output is read until
// the uninstaller has closed it, or has exited and what it left is read, so
// a result line written just before it exits is not lost, while a program
// it started that inherited its output does not hold the runner; the error
// output is read and thrown away.
//
// The copy runs with the installer's administrator rights, and the path of
// the uninstaller it was copied from comes from the current user's
// registry, which any program of that user can write: the copy is held
// and must carry the product publisher's signature (download/PackageCheck.h)
// before it starts, and stays held until it has. A refused copy is deleted.
#include "download/StatusCallback.h"
#include "install/ChildRun.h"

#include <cstdint>
#include <memory>
#include <string>

class UnInstaller {
public:
    // exePath: the copy to run; installedDir: the installed version's folder.
    UnInstaller(StatusCallback callback, std::wstring exePath, std::wstring installedDir);
    // Waits for a run in progress: until the uninstaller has ended, or the
    // wait after its result has passed (install/ChildRun.h).
    ~UnInstaller();
    UnInstaller(const UnInstaller&) = delete;
    UnInstaller& operator=(const UnInstaller&) = delete;

    // Builds the command line and runs it on a new worker. Returns at once.
    void Start();
    // True from Start until the run has ended.
    bool IsRunning() const { return m_Child.IsRunning(); }

    // The quoted copy, the silent options and, last and unquoted, "_?=" with
    // the installed folder (the uninstaller takes the rest of the line as
    // that folder, blanks included).
    std::wstring BuildCommandLine() const;
    // The same line for given answers to the two questions it asks: does the
    // console user have an administrator account, does this process run
    // with administrator rights.
    static std::wstring FormatCommandLine(const std::wstring& exePath, bool adminAccount, bool elevated,
                                          const std::wstring& installedDir);

    // The worker: one run of the uninstaller.
    void Run();

    // Parses report lines (a text split at line feeds) and reports what they
    // say. Returns 0, or 1 after State=Success, or 1000 after State=Fail or
    // Error= (the last one counts).
    int Parse(const std::wstring& text);

    const std::wstring& CommandLine() const { return m_Child.CommandLine(); }
    uint32_t CodePage() const { return m_CodePage; }

private:
    void Report(int32_t code, double value, const std::wstring& text = L"") const;

    StatusCallback m_Callback;
    const std::wstring m_ExePath;
    const std::wstring m_InstalledDir;
    uint32_t m_CodePage = 0;    // worker only
    install::ChildRun m_Child;  // last: its run ends before the members above go
};
