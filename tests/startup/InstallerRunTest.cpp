// The installer's course from start to exit, each run a child program of
// its own (the configuration, the tracker and the guard are per process),
// with the real main window on the headless host and a machine of its own
// (registry, data and temporary folders in a temporary folder).
#include "startup/InstallerRun.h"

#include "analytics/tracker/TrackerHolder.h"
#include "config/InstallerConfig.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/Thread.h"
#include "support/ChildRole.h"
#include "support/Collector.h"
#include "support/TestFiles.h"
#include "ui/host/headless/HeadlessHost.h"
#include "ui/windows/CMainWnd.h"
#include "utils/Text.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;
using testing::Not;

// What the child is told, through its environment.
constexpr const wchar_t* kCollectorVariable = L"NOTAVION_TEST_COLLECTOR_URL";
constexpr const wchar_t* kAnalyticsVariable = L"NOTAVION_TEST_ANALYTICS";  // "off": as if the file said so
constexpr const wchar_t* kHttpVariable = L"NOTAVION_TEST_HTTP";            // "fails": libcurl does not start
constexpr const wchar_t* kWindowVariable = L"NOTAVION_TEST_WINDOW";        // "click", "hold", "crash"
constexpr const wchar_t* kShownVariable = L"NOTAVION_TEST_SHOWN_FILE";     // written once the window shows

std::wstring Variable(const wchar_t* name) { return platform::ReadEnvironmentVariable(name); }

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The main window's run on the headless host: the window is built, its
// start-up runs, and then it is closed, kept until standard input ends, or
// made to crash, as the test asked.
void RunHeadless(CMainWnd& window) {
    host::HeadlessHost host(window);
    if (window.LoadFromResource() != toolkit::SkinLoad::kLoaded) {
        Say("no skin");
        return;
    }
    host.Pump();
    // Shows when the window object goes: its shell opener goes with it.
    struct GoneSign {
        ~GoneSign() { Say("window destroyed"); }
    };
    window.SetShellOpener([sign = std::make_shared<GoneSign>()](const CMainWnd::ShellRequest&) { return false; });
    Say("window page " + std::to_string(window.CurrentPage()));
    Say(std::string("curl ready ") + (InstallerConfig::Instance().m_CurlReady ? "1" : "0"));
    Say(std::string("tracker ") + (corvel::tracking::HeldTracker() ? "1" : "0"));
    if (const std::wstring shown = Variable(kShownVariable); !shown.empty()) testsupport::WriteTestFile(shown, "shown");
    const std::wstring how = Variable(kWindowVariable);
    if (how == L"click") {
        host.Click(L"customeBtn");
    } else if (how == L"hold") {
        char buffer[64];
        while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
        }
    } else if (how == L"crash") {
        // An access violation, as a fault in the window's code would give.
        volatile uintptr_t address = 16;
        *reinterpret_cast<volatile int*>(address) = 1;
    }
}

CHILD_ROLE("installer") {
    InstallerConfig& config = InstallerConfig::Instance();
    config.m_AnalyticsServerUrl = Variable(kCollectorVariable);
    config.m_IsEnableAnalytics = Variable(kAnalyticsVariable) != L"off";
    startup::InstallerRunParts parts;
    const bool httpFails = Variable(kHttpVariable) == L"fails";
    parts.startHttpLibrary = [httpFails] { return httpFails ? 2 : startup::StartCurl(); };
    parts.stopHttpLibrary = [httpFails] {
        Say("http stopped");
        if (!httpFails) startup::StopCurl();
    };
    parts.setUpToolkit = [] { Say("toolkit set up"); };
    parts.runMainWindow = &RunHeadless;
    const int code = startup::RunInstaller(parts);
    Say("exit " + std::to_string(code));
    return code == startup::kExitAlreadyRunning ? 3 : code;
}

// Analytics records as "event name" lines ("CvEventClick 自定义安装").
std::vector<std::string> Events(const std::vector<std::string>& records) {
    std::vector<std::string> events;
    for (const std::string& record : records) {
        const auto field = [&](const std::string& key) {
            const size_t at = record.find("\"" + key + "\":\"");
            if (at == std::string::npos) return std::string();
            const size_t begin = at + key.size() + 4;
            return record.substr(begin, record.find('"', begin) - begin);
        };
        const std::string name = field("cv_task_name").empty() ? field("cv_name") : field("cv_task_name");
        if (!field("event").empty()) events.push_back(field("event") + (name.empty() ? "" : " " + name));
    }
    return events;
}

// A child's whole output, its line ends as "\n" (Windows writes "\r\n").
std::string Output(Utils::Process& child) {
    std::string text = testsupport::ReadAllOutput(child);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

class InstallerRun : public testing::Test {
protected:
    void SetUp() override {
        for (const wchar_t* name : kVariables) m_Saved.emplace_back(name, Variable(name));
        for (const wchar_t* folder : {L"registry", L"appdata", L"data", L"temp", L"local"})
            ASSERT_TRUE(platform::CreateOneDirectory(m_Root / folder));
        platform::WriteEnvironmentVariable(L"NOTAVION_REGISTRY_DIR", m_Root / L"registry");
        platform::WriteEnvironmentVariable(L"APPDATA", m_Root / L"appdata");
        platform::WriteEnvironmentVariable(L"LOCALAPPDATA", m_Root / L"local");
        platform::WriteEnvironmentVariable(L"XDG_DATA_HOME", m_Root / L"data");
        for (const wchar_t* name : {L"TMP", L"TEMP", L"TMPDIR"}) platform::WriteEnvironmentVariable(name, m_Root / L"temp");
        for (const wchar_t* name : {kCollectorVariable, kAnalyticsVariable, kHttpVariable, kWindowVariable, kShownVariable})
            platform::WriteEnvironmentVariable(name, L"");
    }
    void TearDown() override {
        for (const auto& [name, value] : m_Saved) platform::WriteEnvironmentVariable(name, value);
    }

    struct Run {
        std::string output;
        uint32_t exitCode = 0;
    };
    // Runs one installer to its end with the given extra command line.
    Run RunOnce(const std::wstring& arguments = L"") {
        auto child = testsupport::StartChild("installer", testsupport::SelfCommandLine(arguments));
        child->m_InputPipe.m_Write.Reset();
        Run run;
        run.output = Output(*child);
        child->WaitForExit(-1);
        run.exitCode = child->GetExitCode();
        return run;
    }

    static constexpr const wchar_t* kVariables[] = {
        L"NOTAVION_REGISTRY_DIR", L"APPDATA", L"LOCALAPPDATA", L"XDG_DATA_HOME", L"TMP", L"TEMP", L"TMPDIR",
        kCollectorVariable,       kAnalyticsVariable, kHttpVariable, kWindowVariable, kShownVariable};
    testsupport::TempFolder m_Root;
    std::vector<std::pair<std::wstring, std::wstring>> m_Saved;
};

TEST_F(InstallerRun, ASecondCopyEndsAtOnceWithoutAWindowAndANewOneRunsOnceTheFirstHasEnded) {
    const std::wstring shown = m_Root / L"first-shown";
    platform::WriteEnvironmentVariable(kWindowVariable, L"hold");
    platform::WriteEnvironmentVariable(kShownVariable, shown);
    auto first = testsupport::StartChild("installer", testsupport::SelfCommandLine());
    platform::WriteEnvironmentVariable(kWindowVariable, L"");
    platform::WriteEnvironmentVariable(kShownVariable, L"");
    for (int i = 0; i < 600 && !platform::PathExists(shown); ++i) platform::SleepMilliseconds(50);
    ASSERT_TRUE(platform::PathExists(shown)) << "the first copy never showed its window";

    const Run second = RunOnce();
    EXPECT_THAT(second.output, HasSubstr("exit -1"));
    EXPECT_THAT(second.output, Not(HasSubstr("window page"))) << "a second copy shows nothing";
    EXPECT_THAT(second.output, Not(HasSubstr("toolkit set up")));

    first->m_InputPipe.m_Write.Reset();
    const std::string firstOutput = Output(*first);
    ASSERT_TRUE(first->WaitForExit(60000));
    EXPECT_THAT(firstOutput, HasSubstr("window page 0"));
    EXPECT_THAT(firstOutput, HasSubstr("exit 0"));

    const Run third = RunOnce();
    EXPECT_THAT(third.output, HasSubstr("toolkit set up\nwindow page 0"));
    EXPECT_THAT(third.output, HasSubstr("exit 0"));
    EXPECT_EQ(third.exitCode, 0u);
}

// The tracker is made from the file's settings before the command line is
// applied: switched off on the command line, it exists but reports nothing
// and is not released.
TEST_F(InstallerRun, AnalyticsFollowTheFileAtStartAndTheCommandLineAfterIt) {
    const struct {
        const char* name;
        const wchar_t* file;
        const wchar_t* arguments;
        bool tracker;
        bool click;
    } cases[] = {
        {"on", L"", L"", true, true},
        {"off in the file", L"off", L"", false, false},
        {"off on the command line", L"", L"-isenableanalytics=false", true, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        testsupport::Collector collector;
        ASSERT_TRUE(collector.Started());
        platform::WriteEnvironmentVariable(kCollectorVariable, Utils::Utf8ToWide(collector.Url()));
        platform::WriteEnvironmentVariable(kAnalyticsVariable, item.file);
        platform::WriteEnvironmentVariable(kWindowVariable, L"click");
        const Run run = RunOnce(item.arguments);
        EXPECT_THAT(run.output, HasSubstr("exit 0"));
        const std::vector<std::string> events = Events(collector.StopAndReadRecords());
        const bool clicked = std::find(events.begin(), events.end(), "CvEventClick 自定义安装") != events.end();
        EXPECT_EQ(clicked, item.click) << testing::PrintToString(events);
        EXPECT_THAT(run.output, HasSubstr(item.tracker ? "tracker 1" : "tracker 0"));
    }
}

// Shutdown ends the window (which waits for its installation's workers,
// a transfer among them) before it stops libcurl, never the other way.
TEST_F(InstallerRun, ShutdownEndsTheWindowBeforeItStopsLibcurl) {
    const Run run = RunOnce();
    const size_t destroyed = run.output.find("window destroyed");
    const size_t stopped = run.output.find("http stopped");
    ASSERT_NE(destroyed, std::string::npos) << run.output;
    ASSERT_NE(stopped, std::string::npos) << run.output;
    EXPECT_LT(destroyed, stopped) << run.output;
    EXPECT_THAT(run.output, HasSubstr("exit 0"));
}

TEST_F(InstallerRun, AnHttpLibraryThatDoesNotStartStillOpensTheWindow) {
    platform::WriteEnvironmentVariable(kHttpVariable, L"fails");
    const Run run = RunOnce();
    EXPECT_THAT(run.output, HasSubstr("window page 0\ncurl ready 0"));
    EXPECT_THAT(run.output, HasSubstr("exit 0"));
}

TEST_F(InstallerRun, ACrashIsReportedAndTheProcessStillEndsAsACrash) {
    testsupport::Collector collector;
    ASSERT_TRUE(collector.Started());
    platform::WriteEnvironmentVariable(kCollectorVariable, Utils::Utf8ToWide(collector.Url()));
    platform::WriteEnvironmentVariable(kWindowVariable, L"crash");
    const Run run = RunOnce();
    EXPECT_THAT(run.output, HasSubstr("window page 0"));
    EXPECT_THAT(run.output, Not(HasSubstr("exit"))) << "the process does not go on after the crash";
    EXPECT_NE(run.exitCode, 0u);
    const std::vector<std::string> events = Events(collector.StopAndReadRecords());
    EXPECT_THAT(events, testing::IsSupersetOf({"CvEventTask 崩溃退出", "AppCrashed"}));
}

}  // namespace
