#pragma once
// What the runner and orchestrator tests share: the stand-in programs'
// scenario files and the reports in a form that reads well in a failure.
#include "support/ChildRole.h"
#include "support/StatusLog.h"
#include "support/TestFiles.h"

#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/Thread.h"
#include "utils/Process.h"
#include "utils/SystemInfo.h"
#include "utils/Text.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A command-line word for path: in double quotes.
inline std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

constexpr const wchar_t* kPackageScenarioVariable = L"NOTAVION_PACKAGE_SCENARIO";
constexpr const wchar_t* kUninstallerScenarioVariable = L"NOTAVION_UNINSTALLER_SCENARIO";

// A scenario file for a stand-in program, named in its environment
// variable while the object lives (the programs this test starts inherit it).
class ScenarioFile {
public:
    ScenarioFile(const std::wstring& variable, const std::string& text) : m_Variable(variable) {
        WriteTestFile(m_Folder / L"scenario.txt", text);
        platform::WriteEnvironmentVariable(m_Variable, m_Folder / L"scenario.txt");
    }
    ~ScenarioFile() { platform::WriteEnvironmentVariable(m_Variable, L""); }
    ScenarioFile(const ScenarioFile&) = delete;
    ScenarioFile& operator=(const ScenarioFile&) = delete;

private:
    TempFolder m_Folder;
    std::wstring m_Variable;
};

// A file whose appearance lets a waiting stand-in program go on (the
// scenario command "wait-for", the demo product's "--hold-until").
class Gate {
public:
    const std::wstring& Path() const { return m_Path; }
    void Open() {
        if (!platform::PathExists(m_Path)) WriteTestFile(m_Path, "");
    }

    // Runs action on a thread of its own and tells whether it ended within
    // limit while the gate was still shut; opens the gate either way and
    // returns once action has ended.
    bool EndsBeforeOpening(const std::function<void()>& action, std::chrono::milliseconds limit) {
        std::promise<void> done;
        std::future<void> ended = done.get_future();
        std::thread runner([&] {
            action();
            done.set_value();
        });
        const bool inTime = ended.wait_for(limit) == std::future_status::ready;
        Open();
        runner.join();
        return inTime;
    }

private:
    TempFolder m_Folder;
    const std::wstring m_Path = m_Folder / L"open";
};

// A program that runs until Release(): a copy of the demo product, started
// by a stand-in child with that child's standard streams (the scenario
// command "spawn"), as a package starts the product at its end, or by the
// test itself.
class HeldProgram {
public:
    // fileName: the copy's name; by default "held" with the suffix programs
    // have here.
    explicit HeldProgram(const std::wstring& fileName = L"") {
        const std::wstring demo = CompanionProgram(L"demo-product");
        const bool windowsNames = demo.size() > 4 && demo.compare(demo.size() - 4, 4, L".exe") == 0;
        m_Program = m_Folder / (!fileName.empty() ? fileName : windowsNames ? L"held.exe" : L"held");
        EXPECT_TRUE(platform::CopyOneFile(demo, m_Program));
    }
    ~HeldProgram() {
        Release();
        // The copy can go once it has ended (Windows keeps a running
        // program's file).
        for (int tries = 0; tries < 100 && !platform::DeleteOneFile(m_Program); ++tries)
            platform::SleepMilliseconds(50);
    }
    HeldProgram(const HeldProgram&) = delete;
    HeldProgram& operator=(const HeldProgram&) = delete;

    // The scenario line that starts it.
    std::string SpawnLine() const { return "spawn " + Utils::WideToUtf8(CommandLine()); }
    // Starts it from the test.
    std::unique_ptr<Utils::Process> Launch() const { return Utils::Process::Create(CommandLine()); }
    void Release() { m_Gate.Open(); }

    // Gate::EndsBeforeOpening: whether action ended while this program ran.
    bool EndsBeforeRelease(const std::function<void()>& action, std::chrono::seconds limit) {
        return m_Gate.EndsBeforeOpening(action, limit);
    }

private:
    std::wstring CommandLine() const { return Quoted(m_Program) + L" --hold-until " + Quoted(m_Gate.Path()); }

    TempFolder m_Folder;
    Gate m_Gate;
    std::wstring m_Program;
};

// Waits until no process named exeName runs (IsProcessRunning); false when
// one still runs after limit. A test that leaves a child running on purpose
// lets it end before it goes: another test would see it in the process
// list, and the installer refuses to install beside its programs.
inline bool WaitUntilEnded(const std::wstring& exeName, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (IsProcessRunning(exeName) != 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        platform::SleepMilliseconds(50);
    }
    return true;
}

// The command lines the stand-in programs were started with, as they note
// them (sample-common's command log), while the object lives: lines of
// "<program>: <command line>".
class CommandLog {
public:
    CommandLog() { platform::WriteEnvironmentVariable(kVariable, m_Path); }
    ~CommandLog() { platform::WriteEnvironmentVariable(kVariable, L""); }
    CommandLog(const CommandLog&) = delete;
    CommandLog& operator=(const CommandLog&) = delete;

    // The command lines program was started with, in order.
    std::vector<std::wstring> Of(const std::string& program) const {
        std::string text;
        platform::ReadWholeFile(m_Path, text);
        std::vector<std::wstring> lines;
        const std::string prefix = program + ": ";
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(at, end - at);
            if (line.rfind(prefix, 0) == 0) lines.push_back(Utils::Utf8ToWide(line.substr(prefix.size())));
            at = end + 1;
        }
        return lines;
    }

private:
    static constexpr const wchar_t* kVariable = L"NOTAVION_SAMPLE_COMMAND_LOG";
    TempFolder m_Folder;
    const std::wstring m_Path = m_Folder / L"commands.txt";
};

// "code value text", the text in UTF-8 with a carriage return shown as \r.
inline std::string Show(const Status& status) {
    std::string text = Utils::WideToUtf8(status.text);
    for (size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at)) text.replace(at, 1, "\\r");
    std::string line = fmt::format("{} {}", status.code, status.value);
    if (!text.empty()) line += " " + text;
    return line;
}

// The codes that mark an installation job's stages, in order, without
// progress and values.
inline std::vector<int32_t> Milestones(const StatusLog& log) {
    static const std::set<int32_t> kMarks = {5003, 5004, 5005, 1001, 1003, 1004, 1005, 2001, 2003, 2004};
    std::vector<int32_t> codes;
    for (int32_t code : log.AllCodes())
        if (kMarks.count(code)) codes.push_back(code);
    return codes;
}

inline std::vector<std::string> Reports(const StatusLog& log) {
    std::vector<std::string> lines;
    for (const Status& status : log.Statuses()) lines.push_back(Show(status));
    return lines;
}


}  // namespace testsupport
