#include "install/ChildRun.h"

#include "install/ChildStreamReader.h"
#include "install/ErrorDrain.h"
#include "utils/Exception.h"
#include "utils/Log.h"

namespace install {

namespace {
std::atomic<int64_t> g_ExitWaitMs{ChildRun::kExitWaitAfterResult.count()};
}

std::chrono::milliseconds ChildRun::ExitWaitAfterResult() { return std::chrono::milliseconds(g_ExitWaitMs.load()); }

void ChildRun::SetExitWaitAfterResult(std::chrono::milliseconds wait) { g_ExitWaitMs = wait.count(); }

ChildRun::ChildRun(const wchar_t* threadName, std::function<void()> body)
    : m_ThreadName(threadName), m_Body(std::move(body)) {}

ChildRun::~ChildRun() {
    if (m_Thread) m_Thread->Join();
}

void ChildRun::Start(std::wstring commandLine, platform::HeldFile program) {
    // The previous run has ended before its line is replaced.
    if (m_Thread) m_Thread->Join();
    m_CommandLine = std::move(commandLine);
    m_Program = std::move(program);
    m_Running = true;
    Utils::RestartThread(m_Thread, this, m_ThreadName.c_str(), [](void* self) {
        auto* run = static_cast<ChildRun*>(self);
        run->m_Body();
        run->m_Program.Release();  // a body that started nothing
        run->m_Running = false;
        return 0u;
    });
}

ChildRun::Outcome ChildRun::RunChild(const uint32_t& codePage, const LineParser& parse, Reading reading) {
    if (m_Process) {
        m_Process->Close();
        m_Process.reset();
    }
    try {
        m_Process = Utils::Process::Create(m_CommandLine);
    } catch (const Utils::Exception&) {
        m_Program.Release();
        return Outcome::kNotStarted;
    }
    // The system has the program's image now: changing the file can no
    // longer change what runs.
    m_Program.Release();
    bool result = false;
    bool ended = false;
    {
        ExitDeadline deadline;
        const ErrorDrain drain(*m_Process, deadline);
        if (reading == Reading::kUntilResult) {
            result = ReadUntilResult(*m_Process, codePage, parse, kPollMs);
            if (result) deadline.ArmIn(ExitWaitAfterResult());
            DiscardStream(*m_Process, Utils::ChildStream::kOutput, &deadline);
        } else {
            result = ReadAllReports(*m_Process, codePage, parse, deadline, ExitWaitAfterResult());
        }
        // Without a result the wait has no limit: the child's end is what
        // says how the run went.
        ended = m_Process->WaitForExit(deadline.RemainingMs());
    }
    if (!ended)
        UTILS_LOG(L"the child reported its result and has not ended %lld ms later; it goes on alone\r\n",
                  static_cast<long long>(ExitWaitAfterResult().count()));
    m_Process->Close();
    m_Process.reset();
    return result ? Outcome::kResult : Outcome::kNoResult;
}

}  // namespace install
