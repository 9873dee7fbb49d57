// A window whose skin cannot be loaded: a missing or malformed skin file is
// reported in a message box and ends the program with exit code 1; a
// program without the skin resource gets an empty window and no report.
#include "WindowTestFrame.h"

#include "platform/WindowProbe.h"
#include "support/ChildRole.h"
#include "utils/Process.h"

#include <chrono>
#include <thread>

namespace windowtest {
namespace probe = platform::probe;
using testsupport::CompanionProgram;

namespace {

constexpr uint32_t kWmCommand = 0x0111;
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
    auto child = Utils::Process::Create(L"\"" + CompanionProgram(L"window_child_noskin") + L"\" TestWnd.xml");
    ASSERT_TRUE(child->WaitForExit(30000));
    EXPECT_EQ(child->GetExitCode(), 0u);
    EXPECT_EQ(probe::FindTopWindow(L"#32770", L"Notavion"), nullptr);

    // The control: the same program with the resource builds the tree.
    auto withSkin = Utils::Process::Create(L"\"" + CompanionProgram(L"window_child") + L"\" TestWnd.xml");
    ASSERT_TRUE(withSkin->WaitForExit(30000));
    EXPECT_EQ(withSkin->GetExitCode(), 2u);
}

}  // namespace windowtest
