#pragma once
// What the package runner and the uninstaller runner share: a worker thread
// per run, the hidden child with its command line, the reading of its
// report lines, the drain of its error output, and the wait for its end.
// Each runner keeps only its command line's options and its keys.
//
// The output is read as the runner asks (ReportReader.h); the error output
// is read and thrown away all along (ErrorDrain.h); once the child has
// exited, what a program it started may still write is waited for only
// briefly (ChildStreamReader.h). The run ends when the child has, or, once
// the child has reported its result, when it has not ended within
// ExitWaitAfterResult(): the child then goes on without its runner.
//
// The program file can be held (platform/HeldFile.h) from its check until
// the child has started, so that what starts is what was checked.
#include "install/ReportReader.h"
#include "platform/HeldFile.h"
#include "utils/Process.h"
#include "utils/Thread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace install {

class ChildRun {
public:
    enum class Reading {
        // Until a line gives a final result; what follows is read and
        // thrown away, so that a child going on writing is never blocked.
        kUntilResult,
        // Everything until the output is over, so that a result written
        // just before the exit is not lost.
        kEverything,
    };
    enum class Outcome {
        kNotStarted,  // the child could not be started
        kNoResult,    // it ended without a line giving a final result
        kResult,      // a line gave a final result
    };

    // How long a child that has reported its result is given to end: a
    // package or uninstaller that reported and then hangs must not keep
    // the installer from ending.
    static constexpr std::chrono::milliseconds kExitWaitAfterResult{60000};
    // The wait in force (kExitWaitAfterResult unless a test shortened it).
    static std::chrono::milliseconds ExitWaitAfterResult();
    // Tests only: shortens the wait for every run started afterwards.
    static void SetExitWaitAfterResult(std::chrono::milliseconds wait);

    // body: the runner's run, called on the worker of each Start.
    ChildRun(const wchar_t* threadName, std::function<void()> body);
    // Waits for a run in progress: until its child has ended, or its wait
    // after a result has passed.
    ~ChildRun();
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    // Waits for the previous run, takes commandLine (and the hold on its
    // program, when given: kept until the child has started, or could not)
    // and calls the body on a new worker. Returns once the worker is
    // started. Not from the worker.
    void Start(std::wstring commandLine, platform::HeldFile program = {});

    // On the worker, before RunChild: holds program until the child has
    // started (or could not).
    void HoldUntilStarted(platform::HeldFile program) { m_Program = std::move(program); }

    // The line of the last Start; read on the starting thread.
    const std::wstring& CommandLine() const { return m_CommandLine; }

    // True from Start until the run's body has returned; any thread.
    bool IsRunning() const { return m_Running; }

    // On the worker: runs the command line as a hidden child and reads its
    // report lines with parse (decoded with codePage as it stands for each
    // line), until the child has ended (or, after its result, its wait has
    // passed).
    Outcome RunChild(const uint32_t& codePage, const LineParser& parse, Reading reading);

    // How long the package runner's reading pauses between reads while the
    // child runs: it looks at its child that often.
    static constexpr uint32_t kPollMs = 100;

private:
    const std::wstring m_ThreadName;
    const std::function<void()> m_Body;
    std::wstring m_CommandLine;
    platform::HeldFile m_Program;               // until the launch
    std::unique_ptr<Utils::Process> m_Process;  // worker only
    std::atomic<bool> m_Running{false};
    std::unique_ptr<Utils::Thread> m_Thread;  // last: joined before the members above go
};

}  // namespace install
