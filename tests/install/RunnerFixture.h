#pragma once
// What the runner and orchestrator tests share: the stand-in programs'
// scenario files and the reports in a form that reads well in a failure.
#include "support/ChildRole.h"
#include "support/StatusLog.h"
#include "support/TestFiles.h"

#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/Thread.h"
#include "utils/Text.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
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

// A program that a stand-in child starts with its own standard streams
// (the scenario command "spawn"), as a package starts the product at its
// end: a copy of the demo product that runs until Release().
class HeldProgram {
public:
    HeldProgram() { EXPECT_TRUE(platform::CopyOneFile(CompanionProgram(L"demo-product"), Program())); }
    ~HeldProgram() {
        Release();
        // The copy can go once it has ended (Windows keeps a running
        // program's file).
        for (int tries = 0; tries < 100 && !platform::DeleteOneFile(Program()); ++tries)
            platform::SleepMilliseconds(50);
    }
    HeldProgram(const HeldProgram&) = delete;
    HeldProgram& operator=(const HeldProgram&) = delete;

    // The scenario line that starts it.
    std::string SpawnLine() const {
        return "spawn " + Utils::WideToUtf8(Quoted(Program()) + L" --hold-until " + Quoted(m_Folder / L"release"));
    }
    void Release() {
        if (!platform::PathExists(m_Folder / L"release")) WriteTestFile(m_Folder / L"release", "");
    }

    // Runs action on a thread of its own and tells whether it ended within
    // limit while this program still ran; releases the program either way
    // and returns once action has ended.
    bool EndsBeforeRelease(const std::function<void()>& action, std::chrono::seconds limit) {
        std::promise<void> done;
        std::future<void> ended = done.get_future();
        std::thread runner([&] {
            action();
            done.set_value();
        });
        const bool inTime = ended.wait_for(limit) == std::future_status::ready;
        Release();
        runner.join();
        return inTime;
    }

private:
    std::wstring Program() const {
        const std::wstring demo = CompanionProgram(L"demo-product");
        const bool windowsNames = demo.size() > 4 && demo.compare(demo.size() - 4, 4, L".exe") == 0;
        return m_Folder / (windowsNames ? L"held.exe" : L"held");
    }

    TempFolder m_Folder;
};

// "code value text", the text in UTF-8 with a carriage return shown as \r.
inline std::string Show(const Status& status) {
    std::string text = Utils::WideToUtf8(status.text);
    for (size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at)) text.replace(at, 1, "\\r");
    std::string line = fmt::format("{} {}", status.code, status.value);
    if (!text.empty()) line += " " + text;
    return line;
}

inline std::vector<std::string> Reports(const StatusLog& log) {
    std::vector<std::string> lines;
    for (const Status& status : log.Statuses()) lines.push_back(Show(status));
    return lines;
}


}  // namespace testsupport
