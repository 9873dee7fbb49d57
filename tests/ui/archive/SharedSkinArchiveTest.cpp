// The process-wide memory archive of the resource skin: the
// first window reads the resource and opens the archive; later windows
// reuse it without reading the resource again.
#include "ui/toolkit/archive/SharedSkinArchive.h"

#include "TestArchives.h"

#include <gtest/gtest.h>

namespace {

using toolkit::SharedSkinArchive;

class SharedSkinArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { SharedSkinArchive::ResetForTests(); }
    void TearDown() override { SharedSkinArchive::ResetForTests(); }

    // A resource loader that counts its calls and returns bytes.
    SharedSkinArchive::ResourceLoader Loader(std::vector<uint8_t> bytes) {
        return [this, bytes] {
            ++m_Loads;
            return bytes;
        };
    }

    int m_Loads = 0;
};

TEST_F(SharedSkinArchiveTest, ReadsTheResourceOnceForEveryWindow) {
    const auto loader = Loader(archivetest::ReadBytes(archivetest::BasicArchivePath()));
    EXPECT_FALSE(SharedSkinArchive::IsSet());
    const SkinArchive* mainWindow = SharedSkinArchive::FromResource(loader);
    ASSERT_NE(mainWindow, nullptr);
    EXPECT_TRUE(SharedSkinArchive::IsSet());
    EXPECT_TRUE(mainWindow->Find(L"MainWnd.xml"));
    // Two dialogs.
    EXPECT_EQ(SharedSkinArchive::FromResource(loader), mainWindow);
    EXPECT_EQ(SharedSkinArchive::FromResource(loader), mainWindow);
    EXPECT_EQ(m_Loads, 1);
    EXPECT_EQ(SharedSkinArchive::Get(), mainWindow);
}

// Resource missing, unloadable or empty: the window stays empty and the
// marker stays unset, so the next window asks again.
TEST_F(SharedSkinArchiveTest, IsNotSetWhenTheResourceIsMissing) {
    EXPECT_EQ(SharedSkinArchive::FromResource(Loader({})), nullptr);
    EXPECT_FALSE(SharedSkinArchive::IsSet());
    EXPECT_EQ(SharedSkinArchive::Get(), nullptr);
    EXPECT_EQ(SharedSkinArchive::FromResource(Loader({})), nullptr);
    EXPECT_EQ(m_Loads, 2);
    EXPECT_EQ(SharedSkinArchive::FromResource(nullptr), nullptr);
    EXPECT_FALSE(SharedSkinArchive::IsSet());

    const auto loader = Loader(archivetest::ReadBytes(archivetest::BasicArchivePath()));
    EXPECT_NE(SharedSkinArchive::FromResource(loader), nullptr);
    EXPECT_EQ(m_Loads, 3);
}

// A resource that is no archive: the marker is set as the toolkit sets it
// after opening, there is no archive, and the windows' lookups go to disk
// without the resource being read again.
TEST_F(SharedSkinArchiveTest, KeepsTheMarkerWhenTheResourceIsNoArchive) {
    const auto loader = Loader({'n', 'o', 't', ' ', '7', 'z'});
    EXPECT_EQ(SharedSkinArchive::FromResource(loader), nullptr);
    EXPECT_TRUE(SharedSkinArchive::IsSet());
    EXPECT_EQ(SharedSkinArchive::FromResource(loader), nullptr);
    EXPECT_EQ(m_Loads, 1);
}

TEST_F(SharedSkinArchiveTest, ResetForTestsStartsOver) {
    const auto loader = Loader(archivetest::ReadBytes(archivetest::BasicArchivePath()));
    ASSERT_NE(SharedSkinArchive::FromResource(loader), nullptr);
    SharedSkinArchive::ResetForTests();
    EXPECT_FALSE(SharedSkinArchive::IsSet());
    EXPECT_EQ(SharedSkinArchive::Get(), nullptr);
    ASSERT_NE(SharedSkinArchive::FromResource(loader), nullptr);
    EXPECT_EQ(m_Loads, 2);
}

}  // namespace
