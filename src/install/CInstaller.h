#pragma once
// The package runner: starts the downloaded package as a hidden child with
// the silent-install options, reads the report lines it writes to its
// standard output and turns each into a status code.
//
// Reports on its "ABDEF" worker: 2001, 2002 (0.0), then what the lines say
// (2002 progress, 3000 to 3009 values), and one final 2003 or 2004 (see
// install/InstallCodes.h). After a final result the output is still read
// and thrown away until the child ends, and the error output is read and
// thrown away all along, so a child that goes on writing is never blocked
// on a full pipe. Once the child has ended, a program it started that
// inherited its output does not hold the runner (ChildStreamReader).
#include "download/StatusCallback.h"
#include "install/ChildRun.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class CInstaller {
public:
    struct Version {
        int32_t major = 0;
        int32_t minor = 0;
        int32_t patch = 0;
    };

    // command: the package path in double quotes; empty names no program.
    CInstaller(StatusCallback callback, std::wstring command, std::wstring installDir);
    // Waits for a run in progress, that is until the package has ended.
    ~CInstaller();
    CInstaller(const CInstaller&) = delete;
    CInstaller& operator=(const CInstaller&) = delete;

    // Builds the command line and runs it on a new worker, after waiting for
    // the previous one. package: the package file, held since its check
    // (download/PackageCheck.h), until the child has started. Returns at
    // once. Must not be called from the runner's own callback.
    void Start(platform::HeldFile package = {});

    // True from Start until the run has ended: the package has ended, or
    // the wait after its result has passed (install/ChildRun.h).
    bool IsRunning() const { return m_Child.IsRunning(); }

    // The package, its fixed options, the choices below and the
    // configuration's extra command, in the package's order.
    std::wstring BuildCommandLine() const;

    // The worker: one run of the package.
    void Run();

    // Parses report lines (a text split at line feeds) and reports what they
    // say. Returns 0 when no final result was seen, 1 after State=Success,
    // 1000 after State=Fail or Error= (the last one counts).
    int Parse(const std::wstring& text);

    const std::wstring& CommandLine() const { return m_Child.CommandLine(); }
    Version InstallVersion() const { return m_InstallVersion; }
    uint32_t CodePage() const { return m_CodePage; }

    // Set by the orchestrator before each start, never during a run.
    std::wstring m_InstallDir;
    bool m_QuickLaunch = false;
    bool m_DesktopShortcut = false;
    bool m_AdminAct = false;
    bool m_AuthorizationAct = false;
    std::wstring m_InstallLanguage;
    // Set once, before the first start. Called on the worker at the end of
    // a run whose child was started, once that child has ended (or its wait
    // after its result has passed) and after the final report: only once
    // it has ended can Windows delete the package's file.
    std::function<void()> m_OnChildEnded;

private:
    void ScanVersion(std::wstring_view value);
    void Report(int32_t code, double value, const std::wstring& text = L"") const;

    StatusCallback m_Callback;
    const std::wstring m_Command;
    // The code page of the child's output; an "Encode=" line changes it for
    // this run and later ones. Worker only.
    uint32_t m_CodePage = 0;
    Version m_InstallVersion;
    install::ChildRun m_Child;  // last: its run ends before the members above go
};
