// notavion-install: runs one installation job of the installer (the
// previous version's uninstaller when one is given, the download, the
// package run, the package deletion) and prints every status report as it
// arrives, one line each: "code value text  (meaning)". Used by
// scripts/demo.sh and by hand.
//
//   notavion-install [--type 1|2|3] [--uninstaller PATH] [--language CODE] URL FOLDER
//
// --type chooses the downloader as the installer's -downloadtype does.
//
// Exit code: 0 when the package reported success (2003), 1 when the job
// ended in a failure (1004, 2004, 5004, 5005), 2 on a usage error.
#include "config/CommandLineArgs.h"
#include "config/InstallerConfig.h"
#include "install/CDownloadInstaller.h"
#include "install/InstallCodes.h"
#include "platform/CommandLine.h"
#include "utils/CommandLineSplit.h"
#include "utils/Text.h"

#include <curl/curl.h>

#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kExitInstalled = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: notavion-install [--type 1|2|3] [--uninstaller PATH] [--language CODE] URL FOLDER\n";

struct Arguments {
    int type = 1;
    std::wstring uninstaller;
    std::wstring language;
    std::wstring url;
    std::wstring folder;
};

bool ParseArguments(const std::vector<std::wstring>& arguments, Arguments& parsed) {
    std::vector<std::wstring> positional;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        const bool takesValue = argument == L"--type" || argument == L"--uninstaller" || argument == L"--language";
        if (!takesValue) {
            if (!argument.empty() && argument[0] == L'-') {
                std::fprintf(stderr, "notavion-install: unknown option %s\n", Utils::WideToUtf8(argument).c_str());
                return false;
            }
            positional.push_back(argument);
            continue;
        }
        if (i + 1 == arguments.size()) {
            std::fprintf(stderr, "notavion-install: %s needs a value\n", Utils::WideToUtf8(argument).c_str());
            return false;
        }
        const std::wstring& value = arguments[++i];
        if (argument == L"--type") parsed.type = ParseLeadingInt(value).value_or(0);
        else if (argument == L"--uninstaller") parsed.uninstaller = value;
        else parsed.language = value;
    }
    if (positional.size() != 2 || positional[0].empty() || positional[1].empty()) {
        std::fputs("notavion-install: an address and an installation folder are needed\n", stderr);
        return false;
    }
    parsed.url = positional[0];
    parsed.folder = positional[1];
    return true;
}

const char* Meaning(int32_t code) {
    static const std::map<int32_t, const char*> kMeanings = {
        {1001, "download begins"},        {1002, "download progress"},      {1003, "package downloaded"},
        {1004, "download failed"},        {1005, "download tried again"},   {1006, "digest note"},
        {2001, "package starts"},         {2002, "installation progress"},  {2003, "installed"},
        {2004, "installation failed"},    {3000, "installed path"},         {3001, "program to start"},
        {3002, "uninstaller"},            {3003, "uninstaller record"},     {3004, "address to open"},
        {3005, "start-up style"},         {3007, "time on top (ms)"},       {3008, "time before closing (ms)"},
        {3009, "message"},                {5002, "uninstaller runs"},       {5003, "previous version removed"},
        {5004, "uninstaller not run"},    {5005, "uninstallation failed"},
    };
    const auto found = kMeanings.find(code);
    return found == kMeanings.end() ? "" : found->second;
}

// Prints the reports and tells the main thread when the job has ended.
class Receiver {
public:
    void OnStatus(int32_t code, double value, const wchar_t* text) {
        const std::string utf8 = text ? Utils::WideToUtf8(text) : std::string();
        std::lock_guard<std::mutex> lock(m_Lock);
        std::printf("%d %g %s  (%s)\n", static_cast<int>(code), value, utf8.c_str(), Meaning(code));
        std::fflush(stdout);
        const bool ends = code == InstallCode::kSucceeded || code == InstallCode::kFailed ||
                          code == DownloadCode::kFailed || code == UninstallCode::kNotRun || code == UninstallCode::kFailed;
        if (ends && m_Final == 0) {
            m_Final = code;
            m_Done.notify_all();
        }
    }

    int32_t WaitForEnd() {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Done.wait(lock, [this] { return m_Final != 0; });
        return m_Final;
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Done;
    int32_t m_Final = 0;
};

}  // namespace

int main() {
    std::vector<std::wstring> arguments = Utils::SplitCommandLine(platform::GetProcessCommandLine());
    if (!arguments.empty()) arguments.erase(arguments.begin());  // the program
    Arguments parsed;
    if (!ParseArguments(arguments, parsed)) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) {
        std::fputs("notavion-install: libcurl could not be initialised\n", stderr);
        return kExitFailed;
    }
    InstallerConfig::Instance().m_DownloadType = parsed.type;
    Receiver receiver;
    int32_t final = 0;
    {
        CDownloadInstaller job(
            [&receiver](int32_t code, double value, const wchar_t* text) { receiver.OnStatus(code, value, text); },
            L"", L"", L"", true, true, true);
        job.Configure(parsed.url, L"", parsed.uninstaller, parsed.folder, true, true, true, false, parsed.language);
        job.Start();
        final = receiver.WaitForEnd();
        // The job goes here, waiting for its workers (the package deletion
        // included), before libcurl is cleaned up.
    }
    curl_global_cleanup();
    return final == InstallCode::kSucceeded ? kExitInstalled : kExitFailed;
}
