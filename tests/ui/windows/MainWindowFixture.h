#pragma once
// The real main window on the headless host, in a machine of its own: the
// registry values, the analytics and data folders, the temporary folder and
// the program files lie in a temporary folder (under Wine the registry is
// the test prefix's, whose two values are removed before and after), the
// configuration is saved and restored, the package server serves the
// stand-in package as the product, and the collector takes the analytics
// uploads. Dialogs are answered by a DialogScript; what the window asks
// the shell to open is noted, and programs are started for real.
#include "DialogScript.h"

#include "support/Collector.h"
#include "support/PackageServer.h"
#include "support/TestFiles.h"

#include "config/InstallerConfig.h"
#include "ui/host/headless/HeadlessHost.h"
#include "ui/windows/CMainWnd.h"
#include "utils/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// One analytics record the collector received: its event and the
// properties the tests look at.
struct CollectedEvent {
    std::string event;  // "CvEventTask", "CvEventClick", "CvEventView"
    std::string name;   // the task, button or view name
    std::string reason;
};

// A program named name ("Notavion.exe" unless told; a copy of the demo
// product) running while the object lives; the system's process list
// shows it once constructed, and it has ended when the object is gone.
class RunningProduct {
public:
    explicit RunningProduct(const wchar_t* name = CMainWnd::kProductExe);
    ~RunningProduct();
    RunningProduct(const RunningProduct&) = delete;
    RunningProduct& operator=(const RunningProduct&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> m_Parts;
};

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static InstallerConfig& Config() { return InstallerConfig::Instance(); }

    // Serves the stand-in package as the product and points the
    // configuration at it.
    void ServePackage();
    // The configuration's address: the product address of the server
    // (which serves no package until ServePackage).
    void UseServer() { Config().m_DownloadUrl = Utils::Utf8ToWide(m_Server.ProductUrl()); }
    // Analytics to the collector, with a tracker of this test's own.
    void StartAnalytics();
    // Releases the tracker (its last upload) and returns what the collector
    // received, in order.
    std::vector<CollectedEvent> StopAnalytics();

    // Creates the window (its start-up runs) on a headless host.
    void Open();
    // Pumps until done() holds, at most limitMs of real time.
    bool PumpUntil(const std::function<bool()>& done, uint32_t limitMs = 60000);
    // Pumps until the window is on page, or closed.
    bool WaitForPage(int page, uint32_t limitMs = 60000);
    // One status report, as the orchestrator's callback posts it.
    void Post(int32_t code, double value = 0, const std::wstring& text = L"");
    bool Click(const std::wstring& name) { return m_Host->Click(name); }
    std::wstring Text(const std::wstring& name) const;
    bool IsChecked(const std::wstring& name) const;
    int ProgressValue() const;

    // A registry value of the product, or empty.
    static std::wstring RegistryValue(const std::wstring& name);
    // An installed previous version in folder (as the package leaves one),
    // recorded in the registry.
    void RecordInstalled(const std::wstring& folder);

    TempFolder m_Root;
    PackageServer m_Server;
    std::unique_ptr<Collector> m_Collector;
    DialogScript m_Dialogs;
    std::vector<CMainWnd::ShellRequest> m_ShellRequests;
    std::unique_ptr<CMainWnd> m_Window;
    std::unique_ptr<host::HeadlessHost> m_Host;

private:
    InstallerConfig m_SavedConfig{L""};
    std::vector<std::pair<std::wstring, std::wstring>> m_SavedVariables;
    bool m_Analytics = false;
};

}  // namespace testsupport
