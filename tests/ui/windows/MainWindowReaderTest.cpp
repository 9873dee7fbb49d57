// The main window as a screen reader in another process reads it, under
// Wine: reader_probe (ReaderProbeMain.cpp) takes the window's object with
// AccessibleObjectFromWindow and walks its children, presses 立即安装
// through accDoDefaultAction, hears the window's WinEvents through its
// own SetWinEventHook, and holds the object while the window goes. This
// thread runs the window's messages meanwhile, so that it answers.
#include "MainWindowFixture.h"

#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/Thread.h"
#include "ui/host/win32/Win32Window.h"
#include "ui/host/win32/probe/WindowProbe.h"
#include "ui/toolkit/window/Messages.h"
#include "utils/Text.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

namespace testsupport {
namespace {

namespace probe = host::probe;
using ::testing::ElementsAre;

// MSAA's values the tests look for (the table spells its roles and
// states out: 43 push button, 41 static text, 30 link; 0x100000
// focusable, 0x4 focused, 0x400000 linked).
constexpr int kRoleClient = 0x0A;
constexpr uint32_t kEventFocus = 0x8005;
constexpr uint32_t kEventReorder = 0x8004;
constexpr uint32_t kEventValueChange = 0x800E;
constexpr int kObjectClient = -4;
constexpr uint32_t kNotConnected = 0x800401FD;  // CO_E_OBJNOTCONNECTED

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
    return fields;
}

std::vector<std::string> ReadLines(const std::wstring& path) {
    std::ifstream in(Utils::WideToUtf8(path), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class ReaderOnScreen : public MainWindowTest {
protected:
    static void SetUpTestSuite() { host::RegisterShadowClass(); }
    void SetUp() override {
        MainWindowTest::SetUp();
        m_Window = std::make_unique<CMainWnd>();
        m_Native = std::make_unique<host::Win32Window>(*m_Window);
        ASSERT_TRUE(m_Native->Create(nullptr, L"Notavion", toolkit::kSkinWindowStyle));
        m_Native->ShowWindow();
        probe::PumpFor(200);
    }
    void TearDown() override {
        m_Native.reset();
        MainWindowTest::TearDown();
    }
    std::string Hwnd() const { return std::to_string(reinterpret_cast<uintptr_t>(m_Native->Handle())); }
    std::wstring File(const wchar_t* name) const { return m_Root / name; }

    // Starts reader_probe with arguments.
    platform::ProcessInformation Start(const std::vector<std::string>& arguments) {
        std::wstring commandLine = L"\"" + Utils::Utf8ToWide(NOTAVION_READER_PROBE) + L"\"";
        for (const std::string& argument : arguments) commandLine += L" \"" + Utils::Utf8ToWide(argument) + L"\"";
        platform::ProcessInformation info;
        uint32_t error = 0;
        EXPECT_TRUE(platform::SpawnProcess(commandLine, {}, platform::OwnStandardStreams(), info, error)) << error;
        return info;
    }
    // Runs this thread's messages until the probe has ended; its exit code.
    uint32_t Finish(const platform::ProcessInformation& info) {
        EXPECT_TRUE(probe::PumpUntil([&] { return platform::WaitForExit(info.process, 0); }, 60000));
        uint32_t code = platform::kStillActive;
        platform::GetExitCode(info.process, code);
        return code;
    }
    std::vector<std::string> Run(std::vector<std::string> arguments, const wchar_t* out) {
        arguments.push_back(Utils::WideToUtf8(File(out)));
        EXPECT_EQ(Finish(Start(arguments)), 0u);
        return ReadLines(File(out));
    }
    bool WaitForFile(const wchar_t* name) {
        return probe::PumpUntil([&] { return platform::PathExists(File(name)); }, 60000);
    }

    std::unique_ptr<host::Win32Window> m_Native;
};

// The welcome page: the reader's table, places relative to the window.
TEST_F(ReaderOnScreen, AnotherProcessReadsTheWelcomePageAsItsTable) {
    const std::vector<std::string> lines = Run({"read", Hwnd()}, L"read.txt");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "error 00000000");
    const probe::ScreenRect window = probe::WindowRect(m_Native->Handle());
    std::vector<std::string> rows;
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::vector<std::string> f = Split(lines[i]);
        ASSERT_GE(f.size(), 5u) << lines[i];
        int left = 0, top = 0, right = 0, bottom = 0;
        std::sscanf(f[3].c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom);
        char row[512];
        std::snprintf(row, sizeof(row), "%d %08lX @%d,%d,%d,%d %s%s%s", std::stoi(f[1]),
                      std::stoul(f[2], nullptr, 16), left - window.left, top - window.top, right - left,
                      bottom - top, f[4].c_str(), f.size() > 6 && !f[6].empty() ? " !" : "",
                      f.size() > 6 ? f[6].c_str() : "");
        rows.push_back(row);
    }
    char self[64];
    std::snprintf(self, sizeof(self), "%d", kRoleClient);
    EXPECT_EQ(rows.front().substr(0, rows.front().find(' ')), self);
    EXPECT_THAT(std::vector<std::string>(rows.begin() + 1, rows.end()),
                ElementsAre("43 00100004 @188,240,224,48 立即安装 !按下",
                            "43 00100000 @536,3,30,30 最小化 !按下",
                            "43 00100000 @566,3,30,30 关闭 !按下",
                            "41 00000000 @0,152,600,40 Notavion",
                            "30 00500000 @256,352,88,24 自定义安装 !跳转"));
}

// 立即安装 pressed by the reader: the window installs, and the reader
// hears the page change, the focus and the progress.
TEST_F(ReaderOnScreen, TheReadersDefaultActionInstallsAndItHearsTheWay) {
    ServePackage();
    const std::vector<std::string> read = Run({"read", Hwnd()}, L"read.txt");
    ASSERT_GE(read.size(), 4u);
    const std::string install = Split(read[3])[0];  // the first child

    // Every process's events (Wine hears none when one is named), this
    // one's kept.
    const platform::ProcessInformation listener =
        Start({"listen", "0", Utils::WideToUtf8(File(L"ready")),
               Utils::WideToUtf8(File(L"stop")), Utils::WideToUtf8(File(L"events.txt"))});
    ASSERT_TRUE(WaitForFile(L"ready"));
    EXPECT_THAT(Run({"act", Hwnd(), install}, L"act.txt"), ElementsAre("00000000"));
    ASSERT_TRUE(probe::PumpUntil([&] { return m_Window->CurrentPage() == CMainWnd::kFinishedPage; }, 120000));
    probe::PumpFor(500);
    std::ofstream(Utils::WideToUtf8(File(L"stop"))) << "stop\n";
    EXPECT_EQ(Finish(listener), 0u);

    std::vector<std::string> heard;
    const std::vector<std::string> events = ReadLines(File(L"events.txt"));
    for (const std::string& line : events) {
        const std::vector<std::string> f = Split(line);
        if (f.size() < 5 || std::stoul(f[1]) != platform::CurrentProcessId() || std::stoi(f[3]) != kObjectClient)
            continue;
        const uint32_t event = std::stoul(f[0], nullptr, 16);
        const std::string name = f.size() > 5 ? f[5] : "";
        const std::string value = f.size() > 6 ? f[6] : "";
        if (event == kEventReorder) heard.push_back("reorder");
        if (event == kEventFocus) heard.push_back("focus " + name);
        if (event == kEventValueChange && name == "安装进度") heard.push_back("value " + value);
    }
    // The page changes, the installing page leaving the focus with the
    // window itself, the progress told (not each step), and the finished
    // page with 立即体验 focused. The window raises each page's reorder
    // before its focus; Wine hands them to the listener in another order,
    // so the order is not asked here (the headless tests ask it).
    const auto heardOf = [&heard](const std::string& what) {
        return std::find(heard.begin(), heard.end(), what) != heard.end();
    };
    EXPECT_TRUE(heardOf("reorder")) << testing::PrintToString(events);
    EXPECT_TRUE(heardOf("focus Notavion")) << testing::PrintToString(events);
    EXPECT_TRUE(heardOf("focus 立即体验")) << testing::PrintToString(events);
    const auto values = std::count_if(heard.begin(), heard.end(),
                                      [](const std::string& e) { return e.rfind("value ", 0) == 0; });
    EXPECT_GE(values, 1) << testing::PrintToString(events);
}

// A reader that keeps the window's object after the window has gone gets
// CO_E_OBJNOTCONNECTED from it, not a crash.
TEST_F(ReaderOnScreen, AnObjectHeldPastItsWindowSaysItIsNotConnected) {
    const platform::ProcessInformation holder =
        Start({"hold", Hwnd(), Utils::WideToUtf8(File(L"ready")), Utils::WideToUtf8(File(L"hold.txt"))});
    ASSERT_TRUE(WaitForFile(L"ready"));
    m_Native.reset();
    EXPECT_EQ(Finish(holder), 0u);
    char expected[32];
    std::snprintf(expected, sizeof(expected), "%08X", kNotConnected);
    EXPECT_THAT(ReadLines(File(L"hold.txt")),
                ElementsAre("taken 00000000", std::string("childcount ") + expected, std::string("name ") + expected));
}

}  // namespace
}  // namespace testsupport
