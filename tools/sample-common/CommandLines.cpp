#include "CommandLines.h"

#include "platform/AppendFile.h"
#include "platform/Environment.h"
#include "utils/CommandLineSplit.h"
#include "utils/Text.h"

namespace sample {

namespace {

// Only the exact spellings "name=true" and "name=false" are accepted. "=TRUE", a missing argument
// or another option at that index all give an error that names the index.
bool ReadFlag(const std::vector<std::wstring>& arguments, size_t index, const std::wstring& name, bool& value,
              std::string& error) {
    if (index < arguments.size()) {
        // The comma expression stores the flag and then returns true.
        if (arguments[index] == name + L"=true") return value = true, true;
        if (arguments[index] == name + L"=false") return value = false, true;
    }
    error = "expected " + Utils::WideToUtf8(name) + "=true|false at argument " + std::to_string(index);
    return false;
}

bool Expect(const std::vector<std::wstring>& arguments, size_t index, const std::wstring& text, std::string& error) {
    if (index < arguments.size() && arguments[index] == text) return true;
    error = "expected " + Utils::WideToUtf8(text) + " at argument " + std::to_string(index);
    return false;
}

// The text after the last " <key>" of the raw line: an option that takes
// the rest of the line.
bool RestOfLine(const std::wstring& commandLine, const std::wstring& key, std::wstring& value) {
    // This finds the last occurrence of the key with a blank before it, so a key at the very start
    // of the line is never found. For " /D=C:\A B" the value is "C:\A B", blanks included.
    const size_t at = commandLine.rfind(L" " + key);
    if (at == std::wstring::npos) return false;
    value = commandLine.substr(at + 1 + key.size());
    return true;
}

// A reverse search starting at position 0 can match only at the start, so this is a prefix test.
bool StartsWith(const std::wstring& text, const std::wstring& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool ParsePackageCommandLine(const std::wstring& commandLine, PackageOptions& options, std::string& error) {
    const std::vector<std::wstring> arguments = Utils::SplitCommandLine(commandLine);
    if (!Expect(arguments, 1, L"/S", error) || !Expect(arguments, 2, L"-console=show", error) ||
        !Expect(arguments, 3, L"-version=1.0.0", error) ||
        !ReadFlag(arguments, 4, L"-adminact", options.adminAct, error) ||
        !ReadFlag(arguments, 5, L"-authorizationact", options.authorizationAct, error) ||
        !ReadFlag(arguments, 6, L"-dsc", options.desktopShortcut, error) ||
        !ReadFlag(arguments, 7, L"-ssc", options.quickLaunch, error))
        return false;
    // Positions 1 to 7 are fixed. An optional -inslang may stand at 8, and extra arguments follow
    // it.
    size_t next = 8;
    if (next < arguments.size() && StartsWith(arguments[next], L"-inslang=")) {
        // 9 is the length of "-inslang=".
        options.language = arguments[next].substr(9);
        if (options.language.empty()) {
            error = "empty -inslang";
            return false;
        }
        ++next;
    }
    // The folder is taken from the raw line before the extras are collected, because splitting
    // would cut it at its blanks.
    const bool hasFolder = RestOfLine(commandLine, L"/D=", options.installDir);
    // Every argument up to the first one starting with -instdir= or /D= counts as an extra.
    for (; next < arguments.size(); ++next) {
        if (StartsWith(arguments[next], L"-instdir=") || StartsWith(arguments[next], L"/D=")) break;
        options.extra.push_back(arguments[next]);
    }
    if (!hasFolder) {
        // With no " /D=" in the raw line, stopping before the end means an -instdir= (or a /D=
        // that no blank precedes) stood alone.
        if (next < arguments.size()) {
            error = "-instdir without /D=";
            return false;
        }
        return true;
    }
    // The split -instdir argument must equal "-instdir=" plus the folder read from the raw line.
    // It must also be followed by a /D= argument. Arguments after that are part of the folder and
    // are not checked.
    if (next >= arguments.size() || arguments[next] != L"-instdir=" + options.installDir ||
        next + 1 >= arguments.size() || !StartsWith(arguments[next + 1], L"/D=")) {
        error = "expected -instdir=\"DIR\" /D=DIR with the same folder";
        return false;
    }
    // This is checked only after the shape matched, so a line like "-instdir= /D=" reports the
    // empty folder rather than a shape error.
    if (options.installDir.empty()) {
        error = "empty /D=";
        return false;
    }
    return true;
}

bool ParseUninstallerCommandLine(const std::wstring& commandLine, UninstallerOptions& options, std::string& error) {
    const std::vector<std::wstring> arguments = Utils::SplitCommandLine(commandLine);
    if (!Expect(arguments, 1, L"/S", error) || !ReadFlag(arguments, 2, L"-adminact", options.adminAct, error) ||
        !ReadFlag(arguments, 3, L"-authorizationact", options.authorizationAct, error) ||
        !Expect(arguments, 4, L"-console=show", error))
        return false;
    // _?= must be the sixth argument, at index 5. Its value comes from the raw line so that blanks
    // survive, which is why later split pieces are not checked.
    if (arguments.size() < 6 || !StartsWith(arguments[5], L"_?=") ||
        !RestOfLine(commandLine, L"_?=", options.installedDir) || options.installedDir.empty()) {
        error = "expected _?=DIR last";
        return false;
    }
    return true;
}

void NoteCommandLine(const std::string& program, const std::wstring& commandLine) {
    const std::wstring log = platform::ReadEnvironmentVariable(kCommandLogVariable);
    if (log.empty()) return;
    const std::string line = program + ": " + Utils::WideToUtf8(commandLine) + "\n";
    platform::AppendFile file;
    if (file.Open(log)) file.Write(line.data(), line.size());
}

}  // namespace sample
