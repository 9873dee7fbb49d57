#pragma once
// What the runner and orchestrator tests share: the stand-in programs'
// scenario files and the reports in a form that reads well in a failure.
#include "support/ChildRole.h"
#include "support/StatusLog.h"
#include "support/TestFiles.h"

#include "platform/Environment.h"
#include "utils/Text.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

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

// A command-line word for path: in double quotes.
inline std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

}  // namespace testsupport
