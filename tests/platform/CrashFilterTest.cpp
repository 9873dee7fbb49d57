// The crash filter runs on a thread of its own and the crashed thread waits
// for it a bounded time: a report that needs a lock the crashed thread
// holds cannot keep the process from ending. Each case is a child program
// that crashes.
#include "platform/CrashFilter.h"

#include "support/ChildRole.h"
#include "support/TestFiles.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

using testing::HasSubstr;
using testing::Not;

std::mutex g_Queue;  // stands for a lock the report needs

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void Report() {
    const std::lock_guard<std::mutex> lock(g_Queue);
    Say("reported");
}

// An access violation, as a fault in the program's code would give.
void Crash() {
    volatile uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 1;
}

CHILD_ROLE("crash") {
    if (!platform::SetCrashFilter(&Report, 20000)) return 2;
    Crash();
    return 0;
}

// The crash comes while the thread holds the lock the report needs.
CHILD_ROLE("crash-holding-the-lock") {
    if (!platform::SetCrashFilter(&Report, 500)) return 2;
    const std::lock_guard<std::mutex> lock(g_Queue);
    Say("holding");
    Crash();
    return 0;
}

struct Ended {
    std::string output;
    uint32_t exitCode = 0;
    std::chrono::milliseconds took{0};
};

Ended RunChild(const char* role) {
    const auto start = std::chrono::steady_clock::now();
    auto child = testsupport::StartChild(role, testsupport::SelfCommandLine(L""));
    child->m_InputPipe.m_Write.Reset();
    Ended ended;
    ended.output = testsupport::ReadAllOutput(*child);
    EXPECT_TRUE(child->WaitForExit(60000));
    ended.exitCode = child->GetExitCode();
    ended.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return ended;
}

TEST(CrashFilter, ReportsAndTheProcessEndsAsACrash) {
    const Ended ended = RunChild("crash");
    EXPECT_THAT(ended.output, HasSubstr("reported"));
    EXPECT_NE(ended.exitCode, 0u);
    EXPECT_NE(ended.exitCode, 2u);
}

TEST(CrashFilter, AReportStuckOnALockTheCrashHoldsDoesNotHangTheProcess) {
    const Ended ended = RunChild("crash-holding-the-lock");
    EXPECT_THAT(ended.output, HasSubstr("holding"));
    EXPECT_THAT(ended.output, Not(HasSubstr("reported")));
    EXPECT_NE(ended.exitCode, 0u);
    EXPECT_NE(ended.exitCode, 2u);
    EXPECT_LT(ended.took, std::chrono::seconds(30));
}

}  // namespace
