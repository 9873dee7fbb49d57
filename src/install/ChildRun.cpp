#include "install/ChildRun.h"

#include "install/ChildStreamReader.h"
#include "install/ErrorDrain.h"
#include "utils/Exception.h"

namespace install {

ChildRun::ChildRun(const wchar_t* threadName, std::function<void()> body)
    : m_ThreadName(threadName), m_Body(std::move(body)) {}

ChildRun::~ChildRun() {
    if (m_Thread) m_Thread->Join();
}

void ChildRun::Start(std::wstring commandLine) {
    // The previous run has ended before its line is replaced.
    if (m_Thread) m_Thread->Join();
    m_CommandLine = std::move(commandLine);
    Utils::RestartThread(m_Thread, this, m_ThreadName.c_str(), [](void* self) {
        static_cast<ChildRun*>(self)->m_Body();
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
        return Outcome::kNotStarted;
    }
    bool result = false;
    {
        const ErrorDrain drain(*m_Process);
        if (reading == Reading::kUntilResult) {
            result = ReadUntilResult(*m_Process, codePage, parse, kPollMs);
            DiscardStream(*m_Process, Utils::ChildStream::kOutput);
        } else {
            result = ReadAllReports(*m_Process, codePage, parse);
        }
        m_Process->WaitForExit(-1);
    }
    m_Process->Close();
    m_Process.reset();
    return result ? Outcome::kResult : Outcome::kNoResult;
}

}  // namespace install
