// What holding a file keeps others from doing, on Windows (POSIX has no
// sharing modes): while held, the file is the one checked.
#include "platform/HeldFile.h"

#include "platform/AppendFile.h"
#include "platform/FileSystem.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

using platform::HeldFile;
using platform::HoldRefusal;

// While held, the file is the one checked: it cannot be written, deleted,
// replaced or renamed; readers (and a second hold) still open it. Once let
// go, it can be changed again. A file someone holds open for writing
// cannot be held.
TEST(HeldFile, KeepsOthersFromChangingTheFile) {
    testsupport::TempFolder folder;
    const std::wstring file = folder / L"package.exe";
    const std::wstring other = folder / L"other.exe";
    testsupport::WriteTestFile(file, "program");
    testsupport::WriteTestFile(other, "another program");
    HoldRefusal refusal = HoldRefusal::kNone;
    HeldFile held = HeldFile::Open(file, refusal);
    ASSERT_TRUE(held.IsHeld());

    EXPECT_FALSE(platform::WriteWholeFile(file, "changed"));
    platform::AppendFile append;
    EXPECT_FALSE(append.Open(file));
    EXPECT_FALSE(platform::DeleteOneFile(file));
    EXPECT_FALSE(platform::ReplaceFileWith(other, file));
    EXPECT_FALSE(platform::ReplaceFileWith(file, folder / L"moved.exe"));
    std::string read;
    EXPECT_TRUE(platform::ReadWholeFile(file, read));
    EXPECT_EQ(read, "program");
    HoldRefusal second = HoldRefusal::kNone;
    EXPECT_TRUE(HeldFile::Open(file, second).IsHeld());

    held.Release();
    EXPECT_TRUE(platform::ReplaceFileWith(other, file));

    ASSERT_TRUE(append.Open(file));
    HoldRefusal whileWritten = HoldRefusal::kNone;
    EXPECT_FALSE(HeldFile::Open(file, whileWritten).IsHeld());
    EXPECT_EQ(whileWritten, HoldRefusal::kCannotOpen);
}

}  // namespace
