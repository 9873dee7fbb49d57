// Reading a file with a cap on what is held: a larger file is refused
// without being read into memory; the parts of paths; the way from one
// folder to another.
#include "platform/AppendFile.h"
#include "platform/FileSystem.h"

#include "support/TestFiles.h"
#include "utils/Text.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <vector>

namespace {

using platform::CappedRead;

TEST(ReadFileUpTo, ReadsUpToTheCapAndRefusesMore) {
    testsupport::TempFolder folder;
    // 200000 bytes, so the read takes several blocks and the cap is checked across them.
    const std::string bytes(200000, 'x');  // several blocks
    testsupport::WriteTestFile(folder / L"file", bytes);
    const struct {
        size_t cap;
        CappedRead result;
    } cases[] = {{bytes.size(), CappedRead::kRead}, {bytes.size() + 1, CappedRead::kRead},
                 {bytes.size() - 1, CappedRead::kTooLarge}, {0, CappedRead::kTooLarge}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.cap);
        // Filled beforehand so the test sees that the output is replaced: with the whole file on
        // kRead, with nothing otherwise.
        std::string read = "left over";
        EXPECT_EQ(platform::ReadFileUpTo(folder / L"file", item.cap, read), item.result);
        EXPECT_EQ(read, item.result == CappedRead::kRead ? bytes : "");
    }
    std::string read = "left over";
    // A missing file is kFailed, not kTooLarge, and it also empties the output.
    EXPECT_EQ(platform::ReadFileUpTo(folder / L"missing", 10, read), CappedRead::kFailed);
    EXPECT_EQ(read, "");
    testsupport::WriteTestFile(folder / L"empty", "");
    // The cap limits size, so a zero-byte file fits a zero cap and is read.
    EXPECT_EQ(platform::ReadFileUpTo(folder / L"empty", 0, read), CappedRead::kRead);
}

// The folder of a file as PathRemoveFileSpec gives it: a root keeps its
// separator, for "D:" alone would name the drive's current folder.
// A file is cut to a size, never grown to it; a missing file is a failure.
TEST(ShortenFile, CutsALongerFileAndLeavesAShorterOne) {
    testsupport::TempFolder folder;
    const std::wstring path = folder / L"part";
    const struct {
        size_t held;
        int64_t size;
        size_t expected;
    } cases[] = {{1000, 600, 600}, {1000, 1000, 1000}, {600, 1000, 600}, {1000, 0, 0}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.held);
        testsupport::WriteTestFile(path, std::string(item.held, 'a'));
        EXPECT_TRUE(platform::ShortenFile(path, item.size));
        std::string read;
        ASSERT_TRUE(platform::ReadWholeFile(path, read));
        EXPECT_EQ(read, std::string(item.expected, 'a'));
    }
    // A missing file is reported as a failure, not created.
    EXPECT_FALSE(platform::ShortenFile(folder / L"missing", 0));
}

TEST(RemoveFileSpec, KeepsTheSeparatorOfARoot) {
    // Windows-form or POSIX-form cases are chosen by the platform's separator, since each rule set
    // holds only there.
    const bool windowsPaths = platform::kPathSeparator == L'\\';
    const struct {
        const wchar_t* path;
        const wchar_t* folder;
    } windowsCases[] = {{L"D:\\uninst.ep", L"D:\\"},
                        {L"C:\\Apps\\Notavion\\uninst.ep", L"C:\\Apps\\Notavion"},
                        {L"\\\\server\\share\\uninst.ep", L"\\\\server\\share"},
                        {L"uninst.ep", L""}},
      posixCases[] = {{L"/uninst.ep", L"/"}, {L"/opt/notavion/uninst.ep", L"/opt/notavion"}, {L"uninst.ep", L""}};
    for (const auto& item : windowsPaths ? std::vector(std::begin(windowsCases), std::end(windowsCases))
                                         : std::vector(std::begin(posixCases), std::end(posixCases)))
        EXPECT_EQ(platform::RemoveFileSpec(item.path), item.folder);
    // The path is cut to the 259 characters of the call's buffer first.
    const std::wstring deep = std::wstring(1, platform::kPathSeparator) + std::wstring(300, L'a');
    // "\" plus 300 letters, a separator and a file name. Cut to 259 characters, this is "\" and
    // 258 letters with no further separator, so removing the last part leaves only the root
    // separator.
    EXPECT_EQ(platform::RemoveFileSpec(deep + platform::kPathSeparator + L"uninst.ep"),
              std::wstring(1, platform::kPathSeparator));
}

}  // namespace

// The same folder is "." whatever the letter case, and a trailing separator on POSIX does not
// change that. The parent is "..", and a child gets a leading "." and separator. "/opt/a/b" to
// "/srv/c" climbs three levels. Another drive, an empty start or a relative start gives no way.
TEST(RelativeFolderPath, TheSameFolderIsDotInAnyLetterCaseAndOtherwiseAWayOrNothing) {
    const bool windowsPaths = platform::kPathSeparator == L'\\';
    struct Case {
        const wchar_t* from;
        const wchar_t* to;
        const wchar_t* relative;  // null: none
    };
    const std::vector<Case> cases =
        windowsPaths ? std::vector<Case>{
                           {L"C:\\Apps\\Notavion", L"c:\\apps\\NOTAVION", L"."},
                           {L"C:\\Apps\\Notavion", L"C:\\Apps", L".."},
                           {L"C:\\Apps", L"C:\\Apps\\Notavion", L".\\Notavion"},
                           {L"C:\\Apps", L"D:\\Apps", nullptr},
                           {L"", L"C:\\Apps", nullptr},
                       }
                     : std::vector<Case>{
                           {L"/opt/Notavion", L"/OPT/notavion", L"."},
                           {L"/opt/Notavion", L"/opt/Notavion/", L"."},
                           {L"/opt/Notavion", L"/opt", L".."},
                           {L"/opt", L"/opt/Notavion", L"./Notavion"},
                           {L"/opt/a/b", L"/srv/c", L"../../../srv/c"},
                           {L"opt", L"/opt", nullptr},
                           {L"", L"/opt", nullptr},
                       };
    for (const Case& c : cases) {
        const auto relative = platform::RelativeFolderPath(c.from, c.to);
        if (c.relative) {
            // Compared as optionals, so a missing result fails against an expected path.
            EXPECT_EQ(relative, std::optional<std::wstring>(c.relative)) << Utils::WideToUtf8(c.from);
        } else {
            EXPECT_EQ(relative, std::nullopt) << Utils::WideToUtf8(c.from);
        }
    }
}

// A folder is taken only from a root, and then in its full form. The
// rules are the platform's: Windows's drive letters, shares and devices
// (under Wine), POSIX's leading "/".
TEST(FullFolderPath, TakesOnlyAFolderFromARootInItsFullForm) {
    struct Case {
        const wchar_t* path;
        std::optional<std::wstring> full;
    };
    // Forward slashes, trailing and doubled separators, "." and ".." are all normalized. A
    // drive-relative "D:Apps", a rooted path without a drive, the "\\\\.\\" and "\\\\?\\" device
    // forms, and a last part named "con" are refused.
    const std::vector<Case> windows = {
        {L"C:\\Apps\\Notavion", L"C:\\Apps\\Notavion"},
        {L"C:/Apps/Notavion/", L"C:\\Apps\\Notavion"},
        {L"C:\\Apps\\x\\..\\Notavion\\.\\", L"C:\\Apps\\Notavion"},
        {L"C:\\", L"C:\\"},
        {L"C:\\\\", L"C:\\"},
        {L"\\\\server\\share\\Apps\\", L"\\\\server\\share\\Apps"},
        {L"", std::nullopt},
        {L"Notavion", std::nullopt},
        {L"Apps\\Notavion", std::nullopt},
        {L"D:Apps", std::nullopt},
        {L"\\Apps", std::nullopt},
        {L"\\\\.\\C:\\Apps", std::nullopt},
        {L"\\\\?\\C:\\Apps", std::nullopt},
        {L"C:\\Apps\\con", std::nullopt},
    };
    // Doubled slashes collapse and "/.." stays at "/". Anything not starting with "/" is refused,
    // "./Apps" included.
    const std::vector<Case> posix = {
        {L"/opt/Apps/Notavion", L"/opt/Apps/Notavion"},
        {L"/opt//Apps/Notavion/", L"/opt/Apps/Notavion"},
        {L"/opt/Apps/x/../Notavion/./", L"/opt/Apps/Notavion"},
        {L"/..", L"/"},
        {L"/", L"/"},
        {L"", std::nullopt},
        {L"Notavion", std::nullopt},
        {L"Apps/Notavion", std::nullopt},
        {L"./Apps", std::nullopt},
    };
    // Only the table for the platform's own path rules is run.
    for (const Case& item : platform::kPathSeparator == L'\\' ? windows : posix) {
        SCOPED_TRACE(Utils::WideToUtf8(item.path));
        EXPECT_EQ(platform::FullFolderPath(item.path), item.full);
    }
}
