// A stand-in for the installed version's uninstaller. It accepts exactly
// the installer's uninstaller command line and acts out the scenario named
// by NOTAVION_UNINSTALLER_SCENARIO (see sample-common/Scenario.h). Without
// one it removes what the sample package installed in the _?= folder, and
// the folder when that leaves it empty.
//
// Its own commands:
//   uninstall   the removal above with its report lines
//   options     a Message= line per option as it was understood
#include "CommandLines.h"
#include "Scenario.h"

#include "platform/CommandLine.h"
#include "platform/FileSystem.h"
#include "utils/Path.h"
#include "utils/Text.h"

namespace {

constexpr const wchar_t* kScenarioVariable = L"NOTAVION_UNINSTALLER_SCENARIO";
constexpr const char* kDefaultScenario = "uninstall\n";
// What the sample package installs, and what the demo program leaves.
constexpr const wchar_t* kInstalledFiles[] = {L"Notavion.exe", L"uninst.ep", L"config.ini", L"launched.txt"};

void Uninstall(const sample::UninstallerOptions& options, sample::ReportWriter& writer) {
    writer.SetCodePage(Utils::kCodePageUtf8);
    writer.PlainLine("Encode=UTF8");
    const std::wstring& folder = options.installedDir;
    if (!platform::PathExists(Utils::JoinPath(folder, L"uninst.ep"))) {
        writer.PlainLine("Error=no installation in " + Utils::WideToUtf8(folder));
        return;
    }
    for (const wchar_t* name : kInstalledFiles) {
        const std::wstring path = Utils::JoinPath(folder, name);
        if (platform::PathExists(path) && !platform::DeleteOneFile(path)) {
            writer.PlainLine("Error=cannot delete " + Utils::WideToUtf8(path));
            return;
        }
    }
    writer.PlainLine("Progress=50");
    platform::RemoveOneDirectory(folder);  // only when nothing else is left in it
    writer.PlainLine("State=Success");
}

void ReportOptions(const sample::UninstallerOptions& options, sample::ReportWriter& writer) {
    auto flag = [](bool value) { return value ? "true" : "false"; };
    writer.SetCodePage(Utils::kCodePageUtf8);
    writer.PlainLine("Encode=UTF8");
    writer.PlainLine(std::string("Message=adminact=") + flag(options.adminAct));
    writer.PlainLine(std::string("Message=authorizationact=") + flag(options.authorizationAct));
    writer.PlainLine("Message=dir=" + Utils::WideToUtf8(options.installedDir));
}

}  // namespace

int main() {
    sample::UninstallerOptions options;
    std::string error;
    sample::NoteCommandLine("uninstaller", platform::GetProcessCommandLine());
    if (!sample::ParseUninstallerCommandLine(platform::GetProcessCommandLine(), options, error)) {
        sample::ReportWriter().PlainLine("Error=bad command line: " + error);
        return 2;
    }
    const std::map<std::string, sample::ProgramCommand> commands = {
        {"uninstall", [&](const std::string&, sample::ReportWriter& writer) { Uninstall(options, writer); }},
        {"options", [&](const std::string&, sample::ReportWriter& writer) { ReportOptions(options, writer); }},
    };
    return sample::RunScenario(sample::LoadScenario(kScenarioVariable, kDefaultScenario), commands);
}
