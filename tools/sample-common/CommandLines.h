#pragma once
// The command lines the installer gives the package and the previous
// version's uninstaller. The stand-ins accept exactly these and refuse
// anything else, so a test fails when the installer builds a wrong line.
#include <string>
#include <vector>

namespace sample {

// <package> /S -console=show -version=1.0.0 -adminact=B -authorizationact=B
//   -dsc=B -ssc=B [-inslang="L"] [extra ...] [-instdir="DIR" /D=DIR]
// B is true or false. /D= is last and takes the rest of the line, blanks
// included; -instdir names the same folder.
struct PackageOptions {
    bool adminAct = false;
    bool authorizationAct = false;
    bool desktopShortcut = false;
    bool quickLaunch = false;
    std::wstring language;
    std::vector<std::wstring> extra;
    std::wstring installDir;
};

// <uninstaller> /S -adminact=B -authorizationact=B -console=show _?=DIR
// where _?= is last and takes the rest of the line.
struct UninstallerOptions {
    bool adminAct = false;
    bool authorizationAct = false;
    std::wstring installedDir;
};

// False with the reason when commandLine is not of the form above.
bool ParsePackageCommandLine(const std::wstring& commandLine, PackageOptions& options, std::string& error);
bool ParseUninstallerCommandLine(const std::wstring& commandLine, UninstallerOptions& options, std::string& error);

// When NOTAVION_SAMPLE_COMMAND_LOG names a file, appends one UTF-8 line
// "<program>: <command line>" to it, so that a test watching a whole
// installer (not only its orchestrator) sees what was run, in order.
constexpr const wchar_t* kCommandLogVariable = L"NOTAVION_SAMPLE_COMMAND_LOG";
void NoteCommandLine(const std::string& program, const std::wstring& commandLine);

}  // namespace sample
