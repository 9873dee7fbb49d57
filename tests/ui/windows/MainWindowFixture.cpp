/*
 * Gives each main-window test a machine of its own and restores the real one afterwards. SetUp
 * saves the configuration and the listed environment variables, points the registry, data and
 * temporary folders into m_Root, clears the two product registry values and sets a fixed
 * configuration; TearDown undoes all of this. Open creates the window with a shell opener that
 * notes every request and starts only targets that exist, then loads its skin and pumps once.
 * StartAnalytics and StopAnalytics bracket the collector, and StopAnalytics turns its JSON records
 * into CollectedEvents. RunningProduct keeps a held program running for as long as the object
 * lives.
 */
#include "MainWindowFixture.h"

#include "support/ChildRole.h"
#include "install/RunnerFixture.h"

#include "analytics/reporting/InstallerReporting.h"
#include "analytics/sdk/SendStatus.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "platform/Thread.h"
#include "ui/toolkit/controls/CProgressUI.h"
#include "ui/toolkit/window/ControlOperations.h"
#include "utils/Path.h"
#include "utils/Registry.h"
#include "utils/SystemInfo.h"
#include "utils/Text.h"

#include <json/json.h>

#include <sstream>

namespace testsupport {
namespace {

// The file name under which ServePackage adds the sample package to the server.
constexpr const char* kServedName = "NotavionSetup.exe";

// The variables that place the test's machine in its temporary folder.
constexpr const wchar_t* kVariables[] = {L"NOTAVION_REGISTRY_DIR", L"APPDATA", L"XDG_DATA_HOME", L"TMP", L"TEMP",
                                         L"TMPDIR", L"NOTAVION_PACKAGE_SCENARIO"};

}  // namespace

// Holds the held program and the process it launched; process may be null, which the destructor
// checks before waiting.
struct RunningProduct::Parts {
    explicit Parts(const wchar_t* name) : program(name) {}
    HeldProgram program;
    std::unique_ptr<Utils::Process> process;
};

RunningProduct::RunningProduct(const wchar_t* name) : m_Parts(std::make_unique<Parts>(name)) {
    m_Parts->process = m_Parts->program.Launch();
    // Polls up to 400 times at 25 ms, about 10 seconds, until the process list shows name; the
    // expectation after it marks a program that never appeared without stopping the test.
    for (int i = 0; i < 400 && IsProcessRunning(name) == 0; ++i) platform::SleepMilliseconds(25);
    EXPECT_NE(IsProcessRunning(name), 0u) << Utils::WideToUtf8(name) << " did not start";
}

RunningProduct::~RunningProduct() {
    m_Parts->program.Release();
    // It must have seen its gate before the gate's folder goes.
    if (m_Parts->process) {
        EXPECT_TRUE(m_Parts->process->WaitForExit(10000));
    }
}

void MainWindowTest::SetUp() {
    // Taken before any change, so that TearDown can put the whole configuration back in one
    // assignment.
    m_SavedConfig = Config();
    // Each variable's earlier value is kept, empty ones included, and TearDown writes every one
    // back.
    for (const wchar_t* name : kVariables) m_SavedVariables.emplace_back(name, platform::ReadEnvironmentVariable(name));
    for (const wchar_t* folder : {L"registry", L"appdata", L"data", L"temp"})
        ASSERT_TRUE(platform::CreateOneDirectory(m_Root / folder));
    platform::WriteEnvironmentVariable(L"NOTAVION_REGISTRY_DIR", m_Root / L"registry");
    platform::WriteEnvironmentVariable(L"APPDATA", m_Root / L"appdata");
    platform::WriteEnvironmentVariable(L"XDG_DATA_HOME", m_Root / L"data");
    for (const wchar_t* name : {L"TMP", L"TEMP", L"TMPDIR"}) platform::WriteEnvironmentVariable(name, m_Root / L"temp");
    // Emptied so that a package scenario left by an earlier test does not reach this one.
    platform::WriteEnvironmentVariable(L"NOTAVION_PACKAGE_SCENARIO", L"");
    // These deletes are asserted, unlike TearDown's: a stale InstallPath would make the window
    // find a previous installation at start-up.
    for (const wchar_t* value : {L"InstallPath", L"UnInstallEp"})
        ASSERT_TRUE(platform::DeleteRegistryValue(Utils::kProductRegistryKey, value));

    Config().m_DownloadType = 1;
    Config().m_DownloadScale = 0.7;
    Config().m_IsCheckNet = false;
    Config().m_InsNew = false;
    // A Chinese user's machine, whatever the test machine's language: as
    // the option -language 1 would choose.
    Config().m_Language = 1;
    Config().m_IsEnableAnalytics = false;
    Config().m_AbValue = L"IN";
    // The server serves no package until ServePackage, so a download fails for good unless the
    // test serves one.
    UseServer();

    toolkit::CSkinFrame::ResetResourceFolderForTests();
}

void MainWindowTest::TearDown() {
    // The window first: it stops the orchestrator and the network check.
    m_Host.reset();
    // The host is destroyed first because it was built around a reference to the window.
    m_Window.reset();
    // Only when the test started analytics and did not stop them itself; this releases the
    // tracker.
    if (m_Analytics) StopAnalytics();
    for (const auto& [name, value] : m_SavedVariables) platform::WriteEnvironmentVariable(name, value);
    for (const wchar_t* value : {L"InstallPath", L"UnInstallEp"})
        platform::DeleteRegistryValue(Utils::kProductRegistryKey, value);
    Config() = m_SavedConfig;
}

void MainWindowTest::ServePackage() {
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(CompanionProgram(L"sample-package"), bytes));
    m_Server.AddFile(kServedName, bytes);
}

void MainWindowTest::StartAnalytics() {
    m_Collector = std::make_unique<Collector>();
    ASSERT_TRUE(m_Collector->Started());
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // A settings and staging folder of this test's own.
    Config().m_DlAppNameSuffix = Utils::Utf8ToWide(std::string(".win") + info->name());
    Config().m_AnalyticsServerUrl = Utils::Utf8ToWide(m_Collector->Url());
    Config().m_IsEnableAnalytics = true;
    cv_analytics::SetLastUploadSucceeded(true);
    corvel::reporting::InitAnalytics();
    m_Analytics = true;
}

std::vector<CollectedEvent> MainWindowTest::StopAnalytics() {
    m_Analytics = false;
    corvel::reporting::ReleaseAnalytics();
    std::vector<CollectedEvent> events;
    if (!m_Collector) return events;
    for (const std::string& text : m_Collector->StopAndReadRecords()) {
        Json::Value record;
        Json::CharReaderBuilder builder;
        std::string errors;
        std::istringstream stream(text);
        // Records that do not parse or have no "event" are skipped; missing properties read as
        // empty strings.
        if (!Json::parseFromStream(builder, stream, &record, &errors) || !record.isMember("event")) continue;
        const Json::Value& properties = record["properties"];
        CollectedEvent event;
        event.event = record["event"].asString();
        // cv_task_name, when present, wins over cv_name.
        event.name = properties.isMember("cv_task_name") ? properties["cv_task_name"].asString()
                                                          : properties["cv_name"].asString();
        event.reason = properties["cv_reason"].asString();
        events.push_back(event);
    }
    return events;
}

void MainWindowTest::Open() {
    m_Window = std::make_unique<CMainWnd>();
    m_Window->SetShellOpener([this](const CMainWnd::ShellRequest& request) {
        m_ShellRequests.push_back(request);
        // Programs start for real; addresses are only noted.
        return platform::PathExists(request.target) &&
               platform::ShellOpen(request.target, L"", request.folder, request.show);
    });
    m_Host = std::make_unique<host::HeadlessHost>(*m_Window);
    ASSERT_EQ(m_Window->LoadFromResource(), toolkit::SkinLoad::kLoaded);
    m_Host->Pump();
}

bool MainWindowTest::PumpUntil(const std::function<bool()>& done, uint32_t limitMs) {
    return m_Host->PumpUntil(done, limitMs);
}

bool MainWindowTest::WaitForPage(int page, uint32_t limitMs) {
    // Stops early when the window closes; the second check then makes a closed window yield false
    // even though pumping ended.
    return PumpUntil([&] { return m_Window->CurrentPage() == page || m_Host->Closed(); }, limitMs) &&
           m_Window->CurrentPage() == page;
}

void MainWindowTest::Post(int32_t code, double value, const std::wstring& text) {
    // The record is allocated here and passed by address in lParam; nothing here deletes it, so
    // ownership passes with the message.
    m_Host->PostMessage(kInstallStatusMessage, 0, reinterpret_cast<intptr_t>(new StatusRecord{code, value, text}));
    m_Host->Pump();
}

std::wstring MainWindowTest::Text(const std::wstring& name) const {
    return toolkit::ReadControlText(m_Window->FindControl(name));
}

bool MainWindowTest::IsChecked(const std::wstring& name) const { return toolkit::IsChecked(m_Window->FindControl(name)); }

int MainWindowTest::ProgressValue() const {
    auto* control = m_Window->FindControl(L"installPrg");
    auto* bar = toolkit::As<toolkit::CProgressUI>(control);
    // -1 when there is no installPrg or it is not a progress bar, which keeps that case apart from
    // the bar's own values.
    return bar ? bar->GetValue() : -1;
}

std::wstring MainWindowTest::RegistryValue(const std::wstring& name) {
    uint32_t type = 0;
    std::wstring text;
    // The type is discarded; text stays empty when the read fails, which is the "or empty" of the
    // header.
    Utils::ReadRegString(name, type, text);
    return text;
}

void MainWindowTest::RecordInstalled(const std::wstring& folder) {
    ASSERT_TRUE(Utils::CreateDirectories(folder));
    // Only InstallPath is written to the registry; UnInstallEp stays unset, although the
    // uninstaller is copied in as uninst.ep.
    ASSERT_TRUE(platform::CopyOneFile(CompanionProgram(L"sample-uninstaller"), Utils::JoinPath(folder, L"uninst.ep")));
    ASSERT_TRUE(Utils::WriteRegString(L"InstallPath", folder));
}

}  // namespace testsupport
