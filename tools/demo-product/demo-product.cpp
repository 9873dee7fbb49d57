// The demo product that the sample package installs as "Notavion.exe". It
// notes each start in "launched.txt" beside itself (one line: its command
// line) so that a test or the demo can see that it was started, and with
// "--run-ms N" stays running for N milliseconds, with "--hold-until PATH"
// until a file appears at PATH (at most as long).
#include "platform/AppendFile.h"
#include "platform/CommandLine.h"
#include "platform/FileSystem.h"
#include "platform/Thread.h"
#include "utils/CommandLineSplit.h"
#include "utils/Path.h"
#include "utils/Text.h"

#include <charconv>
#include <string>

namespace {
constexpr uint32_t kMaxRunMs = 10 * 60 * 1000;
constexpr uint32_t kHoldPollMs = 50;
}

int main() {
    const std::wstring commandLine = platform::GetProcessCommandLine();
    const std::wstring folder = Utils::ParentFolder(platform::GetModulePath());
    platform::AppendFile log;
    const std::string line = Utils::WideToUtf8(commandLine) + "\n";
    if (!log.Open(Utils::JoinPath(folder, L"launched.txt")) || !log.Write(line.data(), line.size())) return 1;
    log.Close();

    const std::vector<std::wstring> arguments = Utils::SplitCommandLine(commandLine);
    for (size_t i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == L"--hold-until") {
            for (uint32_t waited = 0; !platform::PathExists(arguments[i + 1]) && waited < kMaxRunMs;
                 waited += kHoldPollMs)
                platform::SleepMilliseconds(kHoldPollMs);
            continue;
        }
        if (arguments[i] != L"--run-ms") continue;
        const std::string text = Utils::WideToUtf8(arguments[i + 1]);
        uint32_t ms = 0;
        if (std::from_chars(text.data(), text.data() + text.size(), ms).ec != std::errc() || ms > kMaxRunMs) return 2;
        platform::SleepMilliseconds(ms);
    }
    return 0;
}
