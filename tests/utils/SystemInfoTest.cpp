/*
 * Tests system helpers for GUID text, packing of the network state, disk figures, creating folder
 * trees, temporary download folders, finding processes by file name, and account queries. Many
 * tests do real work on the machine. Threads race to create the same folders. Copies of this test
 * program run as child processes in named roles, and the test decides when each one ends through
 * its standard input. Fixtures save the environment variables they change and restore them in
 * TearDown.
 */
#include "utils/SystemInfo.h"
#include "utils/Text.h"

#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/Thread.h"
#include "support/ChildRole.h"
#include "support/TestFiles.h"
#include "utils/Path.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cstdio>
#include <cwctype>
#include <thread>
#include <vector>

namespace {

using testsupport::TempFolder;

TEST(FormatGuid, ThirdGroupInLowerCaseTheRestInUpperCase) {
    const platform::Guid guid{0x0ABCDEF1, 0xABCD, 0xEF0A, {0xAB, 0xCD, 0xEF, 0x01, 0x0A, 0xBC, 0xDE, 0xF0}};
    // The groups are 0ABCDEF1, ABCD, ef0a, then the eight bytes in order. Only the third group is
    // lower case, and there are 32 digits with no dashes or braces.
    EXPECT_EQ(Utils::FormatGuid(guid), L"0ABCDEF1ABCDef0aABCDEF010ABCDEF0");
}

TEST(CreateGuidString, GivesANew32DigitIdentifierEachTime) {
    const std::wstring first = Utils::CreateGuidString();
    const std::wstring second = Utils::CreateGuidString();
    ASSERT_EQ(first.size(), 32u);
    EXPECT_NE(first, second);
    for (size_t i = 0; i < first.size(); ++i) {
        const wchar_t c = first[i];
        ASSERT_TRUE(std::iswxdigit(static_cast<wint_t>(c))) << i;
        // Positions 12 to 15 are the third group, after the first group's 8 digits and the second
        // group's 4.
        const bool thirdGroup = i >= 12 && i < 16;
        if (std::iswalpha(static_cast<wint_t>(c))) {
            EXPECT_EQ(std::iswlower(static_cast<wint_t>(c)) != 0, thirdGroup) << i;
        }
    }
}

TEST(PackNetworkState, ReasonInTheHighHalf) {
    // The reason sits in the upper 16 bits and the flags in the lower 16. NoInternet packs as
    // 0x20000, and OR-ing the flags 0x11 gives 0x20011.
    EXPECT_EQ(Utils::PackNetworkState(Utils::kNetworkReasonNone, 0x40), 0x40u);
    EXPECT_EQ(Utils::PackNetworkState(Utils::kNetworkReasonDisconnected, 0), 0x10000u);
    EXPECT_EQ(Utils::PackNetworkState(Utils::kNetworkReasonNoInternet, 0x11), 0x20011u);
    // Any reason other than none makes the value larger than 0xFFFF, and that is what marks a poor
    // network.
    EXPECT_GT(Utils::PackNetworkState(Utils::kNetworkReasonDisconnected, 0), 0xFFFFu);  // poor network
}

// A query that failed is no answer, and no answer counts as connected: the
// check never blocks the installation on its own failure.
TEST(PackNetworkAnswers, OnlyAnswersMakeANetworkPoor) {
    // Zero flags give the Disconnected reason even when the internet answer is unknown. The flags
    // 0x11 with a "no" answer give NoInternet. A failed connectivity query packs as 0, and a
    // failed internet query leaves the flags with no reason.
    const struct {
        const char* label;
        Utils::NetworkAnswers answers;
        uint32_t packed;
    } cases[] = {
        {"no flags", {0u, std::nullopt}, 0x10000u},
        {"no internet", {0x11u, false}, 0x20011u},
        {"internet", {0x40u, true}, 0x40u},
        {"connectivity query failed", {std::nullopt, std::nullopt}, 0u},
        {"internet query failed", {0x11u, std::nullopt}, 0x11u},
    };
    for (const auto& item : cases) EXPECT_EQ(Utils::PackNetworkAnswers(item.answers), item.packed) << item.label;
}

TEST(CheckNetwork, ReasonAgreesWithTheFlags) {
    platform::ComApartment com;
    // A value of 0 is the failed-query case, so the reason and flag check only applies to a
    // nonzero value. In that case the reason is Disconnected exactly when the flags are zero.
    const uint32_t value = Utils::CheckNetwork();
    const uint32_t flags = value & 0xFFFF;
    const uint32_t reason = value >> 16;
    EXPECT_LE(reason, 2u);
    if (value != 0) {
        EXPECT_EQ(reason == Utils::kNetworkReasonDisconnected, flags == 0);
    }
}

TEST(HardDiskManager, FillsTheThreeFigures) {
    Utils::HardDiskManager disk;
    ASSERT_TRUE(disk.CheckFreeSpace(platform::GetTempFolder()));
    EXPECT_GT(disk.m_TotalBytes, 0u);
    EXPECT_LE(disk.m_TotalFreeBytes, disk.m_TotalBytes);
    EXPECT_LE(disk.m_FreeBytesAvailable, disk.m_TotalFreeBytes);
}

TEST(HardDiskManager, FailureLeavesTheFiguresAlone) {
    Utils::HardDiskManager disk;
    // The preset 11 and the untouched initial 0 for the total show that a failed call writes none
    // of the figures.
    disk.m_FreeBytesAvailable = 11;
    TempFolder folder;
    EXPECT_FALSE(disk.CheckFreeSpace(folder / L"missing"));
    EXPECT_EQ(disk.m_FreeBytesAvailable, 11u);
    EXPECT_EQ(disk.m_TotalBytes, 0u);
}

class CreateDirectories : public testing::Test {
protected:
    // A path of exactly length characters below the temporary folder, made
    // of components short enough for every file system.
    std::wstring PathOfLength(size_t length) const {
        // Each step adds a separator and then up to 50 'd's, taking all that is left once 60 or
        // fewer characters remain. For example, with 72 characters to go, the separator leaves 71,
        // and 50 are added; 21 are then left, a separator leaves 20, and all 20 are added. The
        // path ends at exactly the given length.
        std::wstring path = m_Folder.Path();
        while (path.size() < length) {
            path.push_back(platform::kPathSeparator);
            const size_t room = length - path.size();
            path.append(room > 60 ? 50 : room, L'd');
        }
        return path;
    }
    TempFolder m_Folder;
};

TEST_F(CreateDirectories, CreatesEveryMissingLevel) {
    const std::wstring path = Utils::JoinPath(Utils::JoinPath(m_Folder / L"a", L"b"), L"c");
    EXPECT_TRUE(Utils::CreateDirectories(path));
    EXPECT_TRUE(platform::PathExists(path));
    // A second call on a tree that already exists must also succeed.
    EXPECT_TRUE(Utils::CreateDirectories(path)) << "an existing folder is success";
}

// Two makers of the same folder at once (the installer's download and its
// window) both succeed, whichever makes each level.
TEST_F(CreateDirectories, MakersRacingForTheSameLevelsAllSucceed) {
    constexpr int kMakers = 4;
    // Each round uses a fresh numbered subfolder, so every level from a to d is missing when the
    // makers start.
    for (int round = 0; round < 50; ++round) {
        std::wstring path = m_Folder / std::to_wstring(round);
        for (const wchar_t* level : {L"a", L"b", L"c", L"d"}) path = Utils::JoinPath(path, level);
        std::atomic<int> ready{0};
        std::atomic<int> failures{0};
        std::vector<std::thread> makers;
        for (int i = 0; i < kMakers; ++i)
            makers.emplace_back([&] {
                // Each maker spins until all four have started, so all four calls begin together
                // and contend for each level.
                ++ready;
                while (ready < kMakers) std::this_thread::yield();
                if (!Utils::CreateDirectories(path)) ++failures;
            });
        for (auto& maker : makers) maker.join();
        ASSERT_EQ(failures, 0) << "round " << round;
        ASSERT_TRUE(platform::PathExists(path));
    }
}

TEST_F(CreateDirectories, TrailingSeparatorCreatesEveryLevel) {
    std::wstring path = Utils::JoinPath(m_Folder / L"x", L"y");
    // With a trailing separator, the empty last component is not a level of its own, and both x
    // and y must be created.
    path.push_back(platform::kPathSeparator);
    EXPECT_TRUE(Utils::CreateDirectories(path));
    EXPECT_TRUE(platform::PathExists(m_Folder / L"x"));
    EXPECT_TRUE(platform::PathExists(Utils::JoinPath(m_Folder / L"x", L"y")));
}

TEST_F(CreateDirectories, PathsUpTo260CharactersAreAccepted) {
    // Exactly 260 characters is still within the limit.
    const std::wstring path = PathOfLength(260);
    ASSERT_EQ(path.size(), 260u);
    EXPECT_TRUE(Utils::CreateDirectories(path));
    EXPECT_TRUE(platform::PathExists(path));
}

TEST_F(CreateDirectories, PathOf261CharactersFailsWithoutTouchingTheDisk) {
    const std::wstring path = PathOfLength(261);
    ASSERT_EQ(path.size(), 261u);
    EXPECT_FALSE(Utils::CreateDirectories(path));
    // This is the folder plus the separator and the first 50 'd's, which is the first level when
    // more than 60 characters remain after the folder. Its absence shows the length is refused
    // before any level is made.
    const std::wstring firstLevel = path.substr(0, m_Folder.Path().size() + 51);
    EXPECT_FALSE(platform::PathExists(firstLevel));
}

TEST_F(CreateDirectories, FileInTheWayFails) {
    testsupport::WriteTestFile(m_Folder / L"file", "x");
    // A file at an intermediate level makes creation fail rather than succeed partway.
    EXPECT_FALSE(Utils::CreateDirectories(Utils::JoinPath(m_Folder / L"file", L"sub")));
}

class TempDownloadFolder : public testing::Test {
protected:
    void SetUp() override {
        // All three variables are saved, so PointTempAt can overwrite them freely and TearDown can
        // restore them in the same order.
        for (const wchar_t* name : kVariables) m_Saved.push_back(platform::ReadEnvironmentVariable(name));
    }
    void TearDown() override {
        for (size_t i = 0; i < m_Saved.size(); ++i) platform::WriteEnvironmentVariable(kVariables[i], m_Saved[i]);
    }
    void PointTempAt(const std::wstring& folder) {
        for (const wchar_t* name : kVariables) platform::WriteEnvironmentVariable(name, folder);
    }
    static constexpr const wchar_t* kVariables[] = {L"TMP", L"TEMP", L"TMPDIR"};
    std::vector<std::wstring> m_Saved;
};

// Each call makes a folder of its own, with a random name: a folder that
// another program made first (at a name it could guess) is never used.
TEST_F(TempDownloadFolder, IsANewFolderForEachCall) {
    TempFolder temp;
    PointTempAt(temp.Path());
    const std::wstring prefix = Utils::JoinPath(temp.Path(), L"~CorvelTemp.");
    const std::wstring first = Utils::GetTempDownloadFolder();
    const std::wstring second = Utils::GetTempDownloadFolder();
    EXPECT_NE(first, second);
    for (const std::wstring& folder : {first, second}) {
        SCOPED_TRACE(Utils::WideToUtf8(folder));
        // The expected name is the temp folder, "~CorvelTemp.", kTempFolderNameChars random
        // characters, and a trailing separator, which is the +1.
        ASSERT_EQ(folder.size(), prefix.size() + Utils::kTempFolderNameChars + 1);
        EXPECT_EQ(folder.substr(0, prefix.size()), prefix);
        EXPECT_EQ(folder.back(), platform::kPathSeparator);
        EXPECT_TRUE(platform::PathExists(folder));
    }
}

TEST_F(TempDownloadFolder, IsEmptyWhenItCannotBeCreated) {
    TempFolder temp;
    // The temp variables point two levels into a folder that does not exist, and the call must
    // give empty text instead of a path.
    PointTempAt(Utils::JoinPath(temp / L"missing", L"deeper"));
    EXPECT_EQ(Utils::GetTempDownloadFolder(), L"");
}

// Runs until its standard input ends.
CHILD_ROLE("linger") {
    // This role reads standard input until end of file, so the parent decides when it exits by
    // closing the pipe's write end.
    char buffer[64];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    return 0;
}

TEST(IsProcessRunning, FindsAProcessByItsExactFileName) {
    TempFolder folder;
    // Eight GUID digits make a file name no other process shares. This test program is copied to
    // that name and started from the copy.
    const std::wstring uniqueName = L"probe" + Utils::CreateGuidString().substr(0, 8) + L".exe";
    const std::wstring copy = folder / uniqueName;
    ASSERT_TRUE(platform::CopyOneFile(testsupport::SelfPath(), copy));
    auto child = testsupport::StartChild("linger", L"\"" + copy + L"\"");
    // A match returns the process id, which must be the child's.
    EXPECT_EQ(IsProcessRunning(uniqueName), child->m_ProcessInformation.processId);
    std::wstring upper = uniqueName;
    for (auto& c : upper) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    // The upper-case name finds nothing, so file names compare with case.
    EXPECT_EQ(IsProcessRunning(upper), 0u) << "names compare with case";
    // Closing the write end gives the child end of file, and once it has been waited for and
    // closed, the name is no longer found.
    child->m_InputPipe.m_Write.Reset();
    child->WaitForExit(-1);
    child->Close();
    EXPECT_EQ(IsProcessRunning(uniqueName), 0u);
}

CHILD_ROLE("end at once") { return 0; }

// Processes that end while the list is being taken (their files vanish part
// way through being read) are skipped, never an error.
TEST(IsProcessRunning, SurvivesProcessesEndingWhileTheListIsTaken) {
    std::atomic<bool> stop{false};
    std::atomic<int> started{0};
    // This thread keeps starting and ending children until stop is set; started counts the
    // children that have fully ended.
    std::thread churn([&] {
        while (!stop) {
            auto child = testsupport::StartChild("end at once", testsupport::SelfCommandLine());
            if (!child) continue;
            child->m_InputPipe.m_Write.Reset();
            child->WaitForExit(-1);
            child->Close();
            ++started;
        }
    });
    // This program's own file name, the text after the last slash or backslash.
    const std::wstring self = testsupport::SelfPath().substr(testsupport::SelfPath().find_last_of(L"/\\") + 1);
    // The loop runs at least 200 lookups and keeps going until 20 children have ended, so lookups
    // overlap with processes exiting. Each lookup must still find this program.
    for (int i = 0; i < 200 || started < 20; ++i)
        EXPECT_NE(IsProcessRunning(self), 0u) << "this test program is running";
    stop = true;
    churn.join();
}

TEST(Accounts, ConsoleUserIsKnownAndAnUnknownAccountIsNoAdministrator) {
    std::wstring name;
    // The console user's name is found and is not empty.
    EXPECT_TRUE(Utils::GetActiveConsoleUserName(name));
    EXPECT_FALSE(name.empty());
    EXPECT_FALSE(Utils::IsAdminAccount(L"no-such-account-7c1e"));
}

}  // namespace
