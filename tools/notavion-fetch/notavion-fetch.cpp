// notavion-fetch: downloads one address into one file with one of the
// installer's downloaders and prints every status report as it arrives, one
// line each: "code value text" (the value as %g, the text as UTF-8). Used by
// bench/download.sh and by hand.
//
//   notavion-fetch [--type N] URL PATH
//
// --type 2 picks CWinDownloader, 3 CMTCurlDownloader, any other number (or
// no --type) CCurlDownloader: the installer's own choice for the same value.
// A request to try once more (1005) is answered as the installer answers
// it, by calling Start again from inside the status callback.
//
// Exit code: 0 when the package arrived (1003), 1 when the download failed
// for good (1004) or libcurl could not be set up, 2 on a usage error (with
// the usage line on standard error).
#include "config/CommandLineArgs.h"
#include "download/CDownloader.h"
#include "download/DownloaderChoice.h"
#include "download/StatusCallback.h"
#include "platform/CommandLine.h"
#include "utils/CommandLineSplit.h"
#include "utils/Text.h"

#include <curl/curl.h>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kExitComplete = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage = "usage: notavion-fetch [--type 1|2|3] URL PATH\n";

struct Arguments {
    int type = 1;
    std::wstring url;
    std::wstring path;
};

// False (after saying why on standard error) when the command line is not
// a valid call; help is set for --help, which is no error.
bool ParseArguments(const std::vector<std::wstring>& arguments, Arguments& parsed, bool& help) {
    std::vector<std::wstring> positional;
    bool optionsEnd = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        if (optionsEnd || argument.empty() || argument[0] != L'-') {
            positional.push_back(argument);
        } else if (argument == L"--") {
            optionsEnd = true;
        } else if (argument == L"--help" || argument == L"-h") {
            help = true;
            return true;
        } else if (argument == L"--type") {
            if (i + 1 == arguments.size()) {
                std::fputs("notavion-fetch: --type needs a value\n", stderr);
                return false;
            }
            // Read as the installer reads its own switches: a leading
            // number, 0 without one. A number beyond 32 bits is no known
            // type either, so it falls to the single-stream downloader too.
            parsed.type = ParseLeadingInt(arguments[++i]).value_or(0);
        } else {
            std::fprintf(stderr, "notavion-fetch: unknown option %s\n", Utils::WideToUtf8(argument).c_str());
            return false;
        }
    }
    if (positional.size() != 2 || positional[0].empty() || positional[1].empty()) {
        std::fputs("notavion-fetch: an address and a target path are needed\n", stderr);
        return false;
    }
    parsed.url = positional[0];
    parsed.path = positional[1];
    return true;
}

// Prints the reports, answers 1005 and tells the main thread when a final
// code has come. Reports may come from any of the downloader's threads.
class Receiver {
public:
    // Set before the first Start, so every report sees it.
    void Attach(CDownloader* downloader) { m_Downloader = downloader; }

    void OnStatus(int32_t code, double value, const wchar_t* text) {
        const std::string utf8 = text ? Utils::WideToUtf8(text) : std::string();
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            std::printf("%d %g %s\n", static_cast<int>(code), value, utf8.c_str());
            std::fflush(stdout);
            if ((code == DownloadCode::kComplete || code == DownloadCode::kFailed) && m_Final == 0) {
                m_Final = code;
                m_Done.notify_all();
            }
        }
        // Outside the lock: the new attempt may report before Start returns.
        if (code == DownloadCode::kRetryAsked) m_Downloader->Start();
    }

    // Blocks until 1003 or 1004 has arrived and returns it.
    int32_t WaitForFinal() {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Done.wait(lock, [this] { return m_Final != 0; });
        return m_Final;
    }

private:
    CDownloader* m_Downloader = nullptr;
    std::mutex m_Lock;  // one line at a time; guards m_Final
    std::condition_variable m_Done;
    int32_t m_Final = 0;
};

// libcurl's process-wide state, for as long as a downloader may use it.
class CurlLibrary {
public:
    CurlLibrary() : m_Ready(curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK) {}
    ~CurlLibrary() {
        if (m_Ready) curl_global_cleanup();
    }
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;
    bool Ready() const { return m_Ready; }

private:
    const bool m_Ready;
};

}  // namespace

int main() {
    std::vector<std::wstring> arguments = Utils::SplitCommandLine(platform::GetProcessCommandLine());
    if (!arguments.empty()) arguments.erase(arguments.begin());  // the program
    Arguments parsed;
    bool help = false;
    if (!ParseArguments(arguments, parsed, help)) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    if (help) {
        std::fputs(kUsage, stdout);
        return kExitComplete;
    }

    const CurlLibrary curl;
    if (!curl.Ready()) {
        std::fputs("notavion-fetch: libcurl could not be initialised\n", stderr);
        return kExitFailed;
    }
    Receiver receiver;
    int32_t final = 0;
    {
        const std::unique_ptr<CDownloader> downloader = download::MakeDownloader(
            parsed.type,
            [&receiver](int32_t code, double value, const wchar_t* text) { receiver.OnStatus(code, value, text); },
            parsed.url, parsed.path);
        receiver.Attach(downloader.get());
        downloader->Start();
        final = receiver.WaitForFinal();
        // The downloader goes here, joining its threads, before libcurl is
        // cleaned up.
    }
    return final == DownloadCode::kComplete ? kExitComplete : kExitFailed;
}
