/*
 * Keeps a process-wide table of named child roles, filled at static initialisation by CHILD_ROLE,
 * and runs the role named in NOTAVION_TEST_CHILD. StartChild sets that variable only around
 * process creation, so the child inherits it while the parent's stays empty; the child clears it
 * again before its role runs. The output readers gather a child's stream into one string, up to a
 * cap.
 */
#include "support/ChildRole.h"

#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "utils/Path.h"
#include "utils/Text.h"

#include <map>

namespace testsupport {

namespace {
// A function-local static is built on first use, so registrations from other files' static
// initialisers never reach an unconstructed map.
std::map<std::string, ChildRole>& Roles() {
    static std::map<std::string, ChildRole> roles;
    return roles;
}

// Child output in tests is small; a runaway child must not exhaust memory.
constexpr size_t kMaxChildOutput = 16u * 1024u * 1024u;

// Reads until read fails or the stream closes; the cap is checked before each read, so the result
// may pass it by at most 4095 bytes.
template <typename Read>
std::string ReadAll(Read read) {
    std::string all;
    char buffer[4096];
    size_t got = 0;
    while (all.size() < kMaxChildOutput && read(buffer, sizeof buffer, got)) all.append(buffer, got);
    return all;
}
}  // namespace

// A repeated name replaces the earlier role. Returning true lets the call initialise a static
// bool.
bool RegisterChildRole(const std::string& name, ChildRole role) {
    Roles()[name] = std::move(role);
    return true;
}

bool RunChildRoleFromEnvironment(int& exitCode) {
    const std::wstring name = platform::ReadEnvironmentVariable(kChildRoleVariable);
    if (name.empty()) return false;
    // Programs this child starts are not children in a role.
    platform::WriteEnvironmentVariable(kChildRoleVariable, L"");
    const auto found = Roles().find(Utils::WideToUtf8(name));
    // An unknown role still returns true, with exit code 99, so the tests do not run.
    exitCode = found == Roles().end() ? 99 : found->second();
    return true;
}

std::wstring SelfPath() { return platform::GetModulePath(); }

// "/b/tests" gives "/b/demo-product"; "C:\t\tests.exe" gives "C:\t\demo-product.exe". The suffix
// check is case-sensitive.
std::wstring CompanionProgram(const std::wstring& name) {
    const std::wstring self = SelfPath();
    const std::wstring suffix = L".exe";
    const bool windowsNames =
        self.size() > suffix.size() && self.compare(self.size() - suffix.size(), suffix.size(), suffix) == 0;
    return Utils::JoinPath(Utils::ParentFolder(self), windowsNames ? name + suffix : name);
}

std::wstring SelfCommandLine(const std::wstring& arguments) {
    std::wstring line = L"\"" + SelfPath() + L"\"";
    if (!arguments.empty()) line += L" " + arguments;
    return line;
}

std::unique_ptr<Utils::Process> StartChild(const std::string& role, const std::wstring& commandLine) {
    platform::WriteEnvironmentVariable(kChildRoleVariable, Utils::Utf8ToWide(role));
    std::unique_ptr<Utils::Process> process;
    try {
        process = Utils::Process::Create(commandLine);
    } catch (...) {
        platform::WriteEnvironmentVariable(kChildRoleVariable, L"");
        throw;
    }
    platform::WriteEnvironmentVariable(kChildRoleVariable, L"");
    return process;
}

std::string ReadAllOutput(Utils::Process& process) {
    return ReadAll([&](char* buffer, size_t size, size_t& got) { return process.ReadOutput(buffer, size, got); });
}

std::string ReadAllError(Utils::Process& process) {
    return ReadAll([&](char* buffer, size_t size, size_t& got) { return process.ReadError(buffer, size, got); });
}

}  // namespace testsupport
