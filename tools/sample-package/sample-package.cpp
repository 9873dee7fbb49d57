// A stand-in for the product's installer package. It accepts exactly the
// installer's package command line and acts out the scenario named by
// NOTAVION_PACKAGE_SCENARIO (see sample-common/Scenario.h). Without one it
// installs the demo product it carries into the /D= folder and reports it:
// "Notavion.exe" (the demo program), "uninst.ep" (the sample uninstaller)
// and "config.ini" with the installation language.
//
// Its own commands:
//   install [StartupStyle]   the installation above with its report lines
//   options                  a Message= line per option as it was understood
#include "CommandLines.h"
#include "Payload.h"
#include "Scenario.h"

#include "platform/AppendFile.h"
#include "platform/CommandLine.h"
#include "platform/FileSystem.h"
#include "utils/Path.h"
#include "utils/SystemInfo.h"
#include "utils/Text.h"

namespace {

constexpr const wchar_t* kScenarioVariable = L"NOTAVION_PACKAGE_SCENARIO";
constexpr const char* kDefaultScenario = "install\n";
constexpr const char* kDefaultLanguage = "en-US";

std::string Utf8(const std::wstring& text) { return Utils::WideToUtf8(text); }

// Writes a file that may be started afterwards (the demo program).
bool WriteProgramFile(const std::wstring& path, const std::string& bytes) {
    platform::DeleteOneFile(path);
    platform::AppendFile file;
    return file.Open(path) && file.Write(bytes.data(), bytes.size());
}

void Install(const sample::PackageOptions& options, const std::string& style, sample::ReportWriter& writer) {
    // Paths go out in UTF-8, whatever the folder holds.
    writer.SetCodePage(Utils::kCodePageUtf8);
    writer.PlainLine("Encode=UTF8");
    const std::wstring& folder = options.installDir;
    if (folder.empty()) {
        writer.PlainLine("Error=no installation folder given");
        return;
    }
    std::vector<sample::PayloadFile> payload;
    std::string error;
    if (!sample::ReadPayload(platform::GetModulePath(), payload, error)) {
        writer.PlainLine("Error=package damaged: " + error);
        return;
    }
    if (!Utils::CreateDirectories(folder)) {
        writer.PlainLine("Error=cannot create " + Utf8(folder));
        return;
    }
    writer.PlainLine("Progress=0.1");
    for (size_t i = 0; i < payload.size(); ++i) {
        const std::wstring path = Utils::JoinPath(folder, Utils::Utf8ToWide(payload[i].name));
        if (!WriteProgramFile(path, payload[i].bytes)) {
            writer.PlainLine("Error=cannot write " + Utf8(path));
            return;
        }
        writer.PlainLine("Progress=" + std::to_string(0.1 + 0.8 * static_cast<double>(i + 1) / payload.size()));
    }
    const std::string language = options.language.empty() ? kDefaultLanguage : Utf8(options.language);
    if (!platform::WriteWholeFile(Utils::JoinPath(folder, L"config.ini"),
                                  "[Install]\r\nLanguage=" + language + "\r\n")) {
        writer.PlainLine("Error=cannot write config.ini");
        return;
    }
    const std::string uninstaller = Utf8(Utils::JoinPath(folder, L"uninst.ep"));
    writer.PlainLine("InstPath=" + Utf8(folder));
    writer.PlainLine("InstallVersion=1.7.9");
    writer.PlainLine("ExePath=" + Utf8(Utils::JoinPath(folder, L"Notavion.exe")));
    writer.PlainLine("UninstExePath=" + uninstaller);
    writer.PlainLine("UninstEp=" + uninstaller);
    writer.PlainLine("StartupStyle=" + (style.empty() ? std::string("UserStartup") : style));
    writer.PlainLine("Progress=1");
    writer.PlainLine("State=Success");
}

void ReportOptions(const sample::PackageOptions& options, sample::ReportWriter& writer) {
    auto flag = [](bool value) { return value ? "true" : "false"; };
    writer.SetCodePage(Utils::kCodePageUtf8);
    writer.PlainLine("Encode=UTF8");
    writer.PlainLine(std::string("Message=adminact=") + flag(options.adminAct));
    writer.PlainLine(std::string("Message=authorizationact=") + flag(options.authorizationAct));
    writer.PlainLine(std::string("Message=dsc=") + flag(options.desktopShortcut));
    writer.PlainLine(std::string("Message=ssc=") + flag(options.quickLaunch));
    writer.PlainLine("Message=inslang=" + Utf8(options.language));
    for (const std::wstring& extra : options.extra) writer.PlainLine("Message=extra=" + Utf8(extra));
    writer.PlainLine("Message=instdir=" + Utf8(options.installDir));
}

}  // namespace

int main() {
    sample::PackageOptions options;
    std::string error;
    sample::NoteCommandLine("package", platform::GetProcessCommandLine());
    if (!sample::ParsePackageCommandLine(platform::GetProcessCommandLine(), options, error)) {
        sample::ReportWriter().PlainLine("Error=bad command line: " + error);
        return 2;
    }
    const std::map<std::string, sample::ProgramCommand> commands = {
        {"install", [&](const std::string& style, sample::ReportWriter& writer) { Install(options, style, writer); }},
        {"options", [&](const std::string&, sample::ReportWriter& writer) { ReportOptions(options, writer); }},
    };
    return sample::RunScenario(sample::LoadScenario(kScenarioVariable, kDefaultScenario), commands);
}
