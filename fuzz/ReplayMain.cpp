// Runs a fuzz target over saved inputs without libFuzzer, so that the
// committed corpus is a test with any compiler and under Wine:
//   <target>_replay PATH...
// Each PATH is an input file or a folder whose files (not its subfolders)
// are inputs. A broken invariant aborts the process; the input's name is
// printed before it runs, so the last name printed is the culprit. Fails
// as well when a path is missing or no input is found at all, since an
// empty replay would pass without checking anything.
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool CollectInputs(const std::filesystem::path& path, std::vector<std::filesystem::path>& inputs) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        inputs.push_back(path);
        return true;
    }
    if (!std::filesystem::is_directory(path, error)) return false;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path, error))
        if (entry.is_regular_file(error)) files.push_back(entry.path());
    if (error) return false;
    std::sort(files.begin(), files.end());  // the same order on every run
    inputs.insert(inputs.end(), files.begin(), files.end());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH...  (input files or folders of them)\n", argv[0]);
        return 2;
    }
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (!CollectInputs(argv[i], inputs)) {
            std::fprintf(stderr, "replay: no input file or folder at %s\n", argv[i]);
            return 1;
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "replay: no inputs found\n");
        return 1;
    }
    for (const auto& input : inputs) {
        const std::string name = input.string();
        std::fprintf(stderr, "replay: %s\n", name.c_str());
        std::fflush(stderr);
        std::string bytes;
        if (!platform::ReadWholeFile(input.wstring(), bytes)) {
            std::fprintf(stderr, "replay: cannot read %s\n", name.c_str());
            return 1;
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::fprintf(stdout, "replay: %lu inputs passed\n", static_cast<unsigned long>(inputs.size()));
    return 0;
}
