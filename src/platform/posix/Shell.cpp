#include "platform/Shell.h"

#include "platform/posix/Utf8.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {
namespace {

// Words separated by blanks; double quotes group blanks into a word.
std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

}  // namespace

bool ShellOpen(const std::wstring& target, const std::wstring& parameters, const std::wstring& folder, ShowCommand) {
    const std::string program = posix::ToUtf8(target);
    struct stat info {};
    if (::stat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(program.c_str(), X_OK) != 0)
        return false;
    std::vector<std::string> words = SplitWords(posix::ToUtf8(parameters));
    words.insert(words.begin(), program);
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string directory = posix::ToUtf8(folder);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid = 0;
    const int result = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) return false;
    // The program runs on its own, as one the shell started: nobody waits
    // for it but this reaper, so that it leaves no zombie behind.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

ShellRoute OpenAsDesktopUser(const std::wstring& target, const std::wstring& parameters, const std::wstring& folder,
                             ShowCommand show) {
    // No elevation to shed: a program starts with the caller's rights.
    return ShellOpen(target, parameters, folder, show) ? ShellRoute::kThisProcess : ShellRoute::kNotOpened;
}

}  // namespace platform
