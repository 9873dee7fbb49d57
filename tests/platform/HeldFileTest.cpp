// Holding a program file from its check until it runs: only a plain file
// with one name is held (a link is refused, never followed), and what is
// held is read through the hold. (What holding keeps others from doing is
// Windows's part: HeldFileSharingTest.cpp.)
#include "platform/HeldFile.h"

#include "platform/FileSystem.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::HeldFile;
using platform::HoldRefusal;

HoldRefusal RefusalOf(const std::wstring& path) {
    HoldRefusal refusal = HoldRefusal::kNone;
    const HeldFile held = HeldFile::Open(path, refusal);
    EXPECT_EQ(held.IsHeld(), refusal == HoldRefusal::kNone);
    return refusal;
}

TEST(HeldFile, HoldsOnlyAPlainFileWithOneName) {
    testsupport::TempFolder folder;
    const std::wstring file = folder / L"package.exe";
    testsupport::WriteTestFile(file, "program");
    EXPECT_EQ(RefusalOf(file), HoldRefusal::kNone);
    EXPECT_EQ(RefusalOf(folder / L"missing.exe"), HoldRefusal::kCannotOpen);
    // Windows does not open a folder as a file at all (kCannotOpen).
    EXPECT_NE(RefusalOf(folder.Path()), HoldRefusal::kNone);

    // A second name would let whoever made it change the file held.
    const std::wstring linked = folder / L"linked.exe";
    testsupport::WriteTestFile(linked, "program");
    ASSERT_TRUE(platform::MakeHardLink(linked, folder / L"other name.exe"));
    EXPECT_EQ(RefusalOf(linked), HoldRefusal::kSeveralLinks);
    EXPECT_EQ(RefusalOf(folder / L"other name.exe"), HoldRefusal::kSeveralLinks);

    // A symbolic link could lead anywhere: refused, whether the system
    // opens the link itself (kReparsePoint) or not at all (Wine). Windows
    // grants making one only with a privilege, which a test may lack.
    if (platform::MakeSymbolicLink(file, folder / L"shortcut.exe")) {
        EXPECT_NE(RefusalOf(folder / L"shortcut.exe"), HoldRefusal::kNone);
    }
}

TEST(HeldFile, ReadsWhatItHoldsFromAnyOffset) {
    testsupport::TempFolder folder;
    std::string bytes(100000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    testsupport::WriteTestFile(folder / L"package.exe", bytes);
    HoldRefusal refusal = HoldRefusal::kNone;
    const HeldFile held = HeldFile::Open(folder / L"package.exe", refusal);
    ASSERT_TRUE(held.IsHeld());
    EXPECT_EQ(held.Path(), folder / L"package.exe");
    char buffer[1000];
    size_t got = 0;
    ASSERT_TRUE(held.ReadAt(99500, buffer, sizeof buffer, got));
    EXPECT_EQ(std::string(buffer, got), bytes.substr(99500));
    ASSERT_TRUE(held.ReadAt(10, buffer, 5, got));
    EXPECT_EQ(std::string(buffer, got), bytes.substr(10, 5));
    ASSERT_TRUE(held.ReadAt(bytes.size(), buffer, sizeof buffer, got));
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(HeldFile().ReadAt(0, buffer, sizeof buffer, got));
}

}  // namespace
