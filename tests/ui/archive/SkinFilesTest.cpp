// File lookup: the archive first, then the file on disk under
// the resource folder.
#include "ui/toolkit/archive/SkinFiles.h"

#include "TestArchives.h"
#include "platform/FileSystem.h"
#include "support/TestFiles.h"
#include "utils/Path.h"

#include <gtest/gtest.h>

namespace {

using toolkit::SkinFiles;

// Turns text into the byte vector that Load returns, so disk contents written as strings can be
// compared directly.
std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

class SkinFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT failing in SetUp stops the test before its body runs, so no test works on a
        // half-built folder.
        ASSERT_TRUE(m_Archive.OpenFromFile(archivetest::BasicArchivePath()));
        ASSERT_TRUE(platform::CreateOneDirectory(m_Folder / L"res"));
        ASSERT_TRUE(platform::CreateOneDirectory(Utils::JoinPath(m_Folder / L"res", L"mainWnd")));
        testsupport::WriteTestFile(Utils::JoinPath(Utils::JoinPath(m_Folder / L"res", L"mainWnd"), L"disk.png"),
                                   "disk image");
        // The same name as an archive entry, with other bytes.
        testsupport::WriteTestFile(m_Folder / L"mainWnd.xml", "<disk/>");
    }

    testsupport::TempFolder m_Folder;
    SkinArchive m_Archive;
};

TEST_F(SkinFilesTest, ReadsFromTheArchiveFirst) {
    const SkinFiles files(&m_Archive, m_Folder.Path());
    // The archive stores "mainWnd.xml", so asking for "MainWnd.xml" shows that archive lookup
    // ignores letter case; matching the skin source rather than "<disk/>" shows the archive was
    // asked before the disk.
    EXPECT_EQ(files.Load(L"MainWnd.xml"), archivetest::SkinSource(L"basic/mainWnd.xml"));
    EXPECT_EQ(files.Load(L"res/mainWnd/btn.png"), archivetest::SkinSource(L"basic/res/mainWnd/btn.png"));
    // An entry with zero bytes loads as an empty vector, which is different from the empty result
    // given for a missing name.
    EXPECT_EQ(files.Load(L"res/common/empty.png"), std::vector<uint8_t>());
    EXPECT_TRUE(files.Exists(L"res\\common\\closebtn1.png"));
}

TEST_F(SkinFilesTest, ReadsANameTheArchiveLacksFromDisk) {
    const SkinFiles files(&m_Archive, m_Folder.Path());
    // The archive lacks disk.png, so both separator styles must fall through to the same file
    // under the resource folder.
    EXPECT_EQ(files.Load(L"res\\mainWnd\\disk.png"), Bytes("disk image"));
    EXPECT_EQ(files.Load(L"res/mainWnd/disk.png"), Bytes("disk image"));
    EXPECT_TRUE(files.Exists(L"res/mainWnd/disk.png"));
}

TEST_F(SkinFilesTest, ReadsEverythingFromDiskWithoutAnArchive) {
    const SkinFiles files(nullptr, m_Folder.Path());
    EXPECT_EQ(files.Load(L"mainWnd.xml"), Bytes("<disk/>"));
    EXPECT_EQ(files.Load(L"res\\mainWnd\\disk.png"), Bytes("disk image"));
    // Without an archive, a name that exists only in the archive gives no result from either Load
    // or Exists.
    EXPECT_FALSE(files.Load(L"res/mainWnd/btn.png"));
    EXPECT_FALSE(files.Exists(L"res/mainWnd/btn.png"));
    // A closed archive is as good as none.
    SkinArchive closed;
    const SkinFiles closedFiles(&closed, m_Folder.Path());
    EXPECT_EQ(closedFiles.Load(L"mainWnd.xml"), Bytes("<disk/>"));
}

TEST_F(SkinFilesTest, GivesNothingForAMissingName) {
    const SkinFiles files(&m_Archive, m_Folder.Path());
    EXPECT_FALSE(files.Load(L"res\\common\\closebtn4.png"));
    EXPECT_FALSE(files.Exists(L"res\\common\\closebtn4.png"));
    // An empty name finds nothing, even though the resource folder itself exists on disk.
    EXPECT_FALSE(files.Load(L""));
    EXPECT_FALSE(files.Exists(L""));
}

TEST_F(SkinFilesTest, EnsuresATrailingSeparator) {
    const SkinFiles files(nullptr, m_Folder.Path());
    // The folder is stored with one separator appended, so its length is exactly one more than the
    // path passed in.
    ASSERT_FALSE(files.ResourceFolder().empty());
    EXPECT_TRUE(platform::IsPathSeparator(files.ResourceFolder().back()));
    EXPECT_EQ(files.ResourceFolder().size(), m_Folder.Path().size() + 1);
    // A folder that already ends in a separator is kept as it is rather than getting a second one.
    const SkinFiles already(nullptr, files.ResourceFolder());
    EXPECT_EQ(already.ResourceFolder(), files.ResourceFolder());
    // An empty folder stays empty instead of becoming a lone separator.
    EXPECT_EQ(SkinFiles(nullptr, L"").ResourceFolder(), L"");
}

TEST_F(SkinFilesTest, RefusesADiskFileOverTheCap) {
    // The two files sit on each side of the limit: a file one byte over is refused, and a file of
    // exactly kMaxDiskFileBytes still loads.
    testsupport::WriteTestFile(m_Folder / L"huge.png", std::string(SkinFiles::kMaxDiskFileBytes + 1, 'x'));
    testsupport::WriteTestFile(m_Folder / L"capped.png", std::string(SkinFiles::kMaxDiskFileBytes, 'x'));
    const SkinFiles files(nullptr, m_Folder.Path());
    EXPECT_FALSE(files.Load(L"huge.png"));
    const auto capped = files.Load(L"capped.png");
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->size(), SkinFiles::kMaxDiskFileBytes);
}

}  // namespace
