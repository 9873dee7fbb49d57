#pragma once
// A folder of this fuzzing process's own under the temporary folder, made
// at the first call and removed at exit, for targets that read and write
// files.
#include "FuzzCheck.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

// name: the folder's prefix. The first call makes it (with made inside,
// when given); later calls return the same folder whatever they pass.
inline const std::filesystem::path& WorkFolder(const std::string& name, const std::filesystem::path& inside = {}) {
    // Never destroyed: the removal at exit still needs it.
    static const std::filesystem::path* const folder = [&] {
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error) base = ".";
        const std::filesystem::path made =
            base / (name + "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(made / inside, error);
        FUZZ_CHECK(!error, "the work folder can be made");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
        return new std::filesystem::path(made);
    }();
    return *folder;
}

}  // namespace fuzz
