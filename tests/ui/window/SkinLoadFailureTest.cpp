// A window whose skin cannot be loaded: a missing or malformed skin file is
// reported in a message box and ends the program with exit code 1; a
// program without the skin resource gets an empty window and no report.
#include "WindowTestFrame.h"

#include "ui/host/win32/probe/WindowProbe.h"
#include "support/ChildRole.h"
#include "utils/Process.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace windowtest {
namespace probe = host::probe;
using testsupport::CompanionProgram;

namespace {

using toolkit::kWmCommand;
using toolkit::kWmQuit;
constexpr uintptr_t kIdOk = 1;
constexpr auto kBoxDeadline = std::chrono::seconds(30);

// The message box of another process, once it is up; null after the
// deadline or when the child ended first.
void* WaitForBox(const Utils::Process& child) {
    const auto deadline = std::chrono::steady_clock::now() + kBoxDeadline;
    while (std::chrono::steady_clock::now() < deadline) {
        if (void* box = probe::FindTopWindow(L"#32770", L"Notavion")) return box;
        if (child.HasExited()) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}

// The window a child started with --hold reports once it has created it;
// null when a message box comes up first, the child ends or the deadline
// passes.
void* WaitForHeldWindow(Utils::Process& child) {
    const auto deadline = std::chrono::steady_clock::now() + kBoxDeadline;
    std::string output;
    while (std::chrono::steady_clock::now() < deadline) {
        const size_t end = output.find('\n');
        if (end != std::string::npos) {
            unsigned long long handle = 0;
            if (std::sscanf(output.c_str(), "window %llu", &handle) != 1) return nullptr;
            return reinterpret_cast<void*>(static_cast<uintptr_t>(handle));
        }
        if (probe::FindTopWindow(L"#32770", L"Notavion")) return nullptr;
        char buffer[64];
        size_t read = 0;
        const platform::ReadStatus status =
            child.Read(Utils::ChildStream::kOutput, buffer, sizeof buffer, read, 50);
        if (status == platform::ReadStatus::kEnd) return nullptr;
        if (status == platform::ReadStatus::kData) output.append(buffer, read);
    }
    return nullptr;
}

// Answers a message box left up by a failed check, so that its program
// ends instead of staying on the screen for the next test.
void DismissAnyBox() {
    if (void* box = probe::FindTopWindow(L"#32770", L"Notavion")) probe::Post(box, kWmCommand, kIdOk, 0);
}

}  // namespace

TEST(SkinLoadFailure, AMissingOrMalformedSkinFileIsReportedAndEndsTheProgramWithOne) {
    for (const wchar_t* file : {L"NoSuchWnd.xml", L"BrokenWnd.xml"}) {
        SCOPED_TRACE(testing::Message() << "skin file " << std::string(file, file + wcslen(file)));
        auto child = Utils::Process::Create(L"\"" + CompanionProgram(L"window_child") + L"\" " + file);
        void* box = WaitForBox(*child);
        ASSERT_NE(box, nullptr) << "no message box; exit code " << child->GetExitCode();
        EXPECT_NE(probe::ChildTexts(box).find(L"加载资源文件失败"), std::wstring::npos);
        probe::Post(box, kWmCommand, kIdOk, 0);
        ASSERT_TRUE(child->WaitForExit(30000));
        EXPECT_EQ(child->GetExitCode(), 1u);
    }
}

TEST(SkinLoadFailure, WithoutTheSkinResourceTheWindowStaysEmptyAndNothingIsShown) {
    // Looked at while the program still holds its window: a message box of
    // its own would be up by then (the creation shows it before returning).
    auto child =
        Utils::Process::Create(L"\"" + CompanionProgram(L"window_child_noskin") + L"\" TestWnd.xml --hold");
    void* window = WaitForHeldWindow(*child);
    if (!window) DismissAnyBox();
    ASSERT_NE(window, nullptr) << "no window reported (a message box came up or the program ended); exit code "
                               << child->GetExitCode();
    EXPECT_TRUE(probe::Exists(window));
    EXPECT_EQ(probe::FindTopWindow(L"#32770", L"Notavion"), nullptr) << "a message box is up";
    EXPECT_FALSE(child->HasExited());
    probe::Post(window, kWmQuit, 0, 0);
    ASSERT_TRUE(child->WaitForExit(30000));
    EXPECT_EQ(child->GetExitCode(), 0u);

    // The control: the same program with the resource builds the tree.
    auto withSkin = Utils::Process::Create(L"\"" + CompanionProgram(L"window_child") + L"\" TestWnd.xml --hold");
    void* built = WaitForHeldWindow(*withSkin);
    if (!built) DismissAnyBox();
    ASSERT_NE(built, nullptr) << "no window reported (a message box came up or the program ended); exit code "
                              << withSkin->GetExitCode();
    EXPECT_EQ(probe::FindTopWindow(L"#32770", L"Notavion"), nullptr) << "a message box is up";
    probe::Post(built, kWmQuit, 0, 0);
    ASSERT_TRUE(withSkin->WaitForExit(30000));
    EXPECT_EQ(withSkin->GetExitCode(), 2u);
}

}  // namespace windowtest
