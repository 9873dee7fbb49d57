#include "TestArchives.h"

#include "platform/FileSystem.h"
#include "utils/Path.h"
#include "utils/Text.h"

#include <gtest/gtest.h>

namespace archivetest {

// The paths are the build's absolute POSIX paths. Under Wine a rooted path
// without a drive letter names the current drive, Z: where ctest runs the
// tests, which maps / of the build machine.
std::wstring BasicArchivePath() { return Utils::Utf8ToWide(NOTAVION_TEST_SKIN_BASIC); }
std::wstring NoiseArchivePath() { return Utils::Utf8ToWide(NOTAVION_TEST_SKIN_NOISE); }

std::vector<uint8_t> ReadBytes(const std::wstring& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << Utils::WideToUtf8(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> SkinSource(const std::wstring& relative) {
    std::wstring path = Utils::Utf8ToWide(NOTAVION_TEST_SKIN_SOURCES);
    for (wchar_t c : L"/" + relative) path.push_back(c == L'/' ? platform::kPathSeparator : c);
    return ReadBytes(path);
}

}  // namespace archivetest
