// Opening the installed product as the user: the desktop's shell starts it
// where it can be reached (Windows with Explorer), the program itself
// otherwise (POSIX, and Wine, whose desktop offers no shell view to ask).
// Either way the program starts with its parameters; the test prints which
// way was taken.
#include "platform/Shell.h"

#include "platform/FileSystem.h"
#include "platform/Thread.h"
#include "support/ChildRole.h"
#include "support/TestFiles.h"
#include "utils/Path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(OpenAsDesktopUser, StartsTheProgramAndSaysHow) {
    testsupport::TempFolder folder;
    const std::wstring demo = testsupport::CompanionProgram(L"demo-product");
    const std::wstring program = Utils::JoinPath(folder.Path(), Utils::FileNameOf(demo));
    ASSERT_TRUE(platform::CopyOneFile(demo, program));
    const platform::ShellRoute route =
        platform::OpenAsDesktopUser(program, L"--run-ms 1", folder.Path(), platform::ShowCommand::kNormal);
    ASSERT_NE(route, platform::ShellRoute::kNotOpened);
    std::printf("opened by %s\n", route == platform::ShellRoute::kDesktopShell ? "the desktop's shell" : "this process");
    RecordProperty("route", route == platform::ShellRoute::kDesktopShell ? "desktop shell" : "this process");

    const std::wstring launched = folder / L"launched.txt";
    for (int i = 0; i < 200 && !platform::PathExists(launched); ++i) platform::SleepMilliseconds(50);
    std::string line;
    ASSERT_TRUE(platform::ReadWholeFile(launched, line));
    EXPECT_NE(line.find("--run-ms 1"), std::string::npos) << line;
    // The program has ended before its folder goes.
    for (int i = 0; i < 100 && !platform::DeleteOneFile(program); ++i) platform::SleepMilliseconds(50);
}

TEST(OpenAsDesktopUser, AMissingProgramIsNotOpened) {
    testsupport::TempFolder folder;
    EXPECT_EQ(platform::OpenAsDesktopUser(folder / L"missing.exe", L"", L"", platform::ShowCommand::kNormal),
              platform::ShellRoute::kNotOpened);
}

}  // namespace
