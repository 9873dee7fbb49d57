// How long the main window's thread is held by the install flow's status
// messages: the real main window on the headless host, the real
// orchestrator downloading a 1 GiB package from nginx (loopback) with each
// downloader, every status message handled and the window painted after
// it, as the Win32 host paints when its queue is empty. An animation frame
// is 16 ms at 60 frames a second; no message may hold the thread longer.
// Then the rate at which the window handles progress messages alone.
//
//   build/linux-release/bin/main_window_stall_bench
//
// Prints per downloader "type N: M messages in S s, longest T ms (code C,
// handling and painting), mean U us", and "progress messages: R per second handled,
// P per second handled and painted".
#include "support/NginxServer.h"
#include "support/TestFiles.h"

#include "config/InstallerConfig.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "ui/host/headless/HeadlessHost.h"
#include "ui/toolkit/window/ControlOperations.h"
#include "ui/windows/CMainWnd.h"
#include "utils/Md5.h"
#include "utils/Path.h"
#include "utils/Text.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint64_t kPackageBytes = uint64_t{1} << 30;
constexpr const char* kPackageName = "NotavionSetup.exe";
constexpr double kFrameMs = 16.0;

class MainWindowStall : public testing::Test {
protected:
    static void SetUpTestSuite() {
        curl_global_init(CURL_GLOBAL_ALL);
        s_Root = std::make_unique<testsupport::TempFolder>();
        // A sparse file of zeros: nginx serves it from the page cache.
        const std::wstring staging = *s_Root / L"package";
        ASSERT_TRUE(platform::WriteWholeFile(staging, ""));
        std::filesystem::resize_file(Utils::WideToUtf8(staging), kPackageBytes);
        const std::string md5 = Utils::GetFileMd5(staging);
        const std::wstring folder = Utils::JoinPath(*s_Root / L"www", Utils::AsciiToWide(md5));
        std::filesystem::create_directories(Utils::WideToUtf8(folder));
        std::filesystem::rename(Utils::WideToUtf8(staging), Utils::WideToUtf8(Utils::JoinPath(folder, L"NotavionSetup.exe")));
        s_PackagePath = "/" + md5 + "/" + kPackageName;
    }
    static void TearDownTestSuite() {
        s_Root.reset();
        curl_global_cleanup();
    }

    static inline std::unique_ptr<testsupport::TempFolder> s_Root;
    static inline std::string s_PackagePath;
};

TEST_F(MainWindowStall, NoStatusMessageHoldsTheWindowForAFrame) {
    testsupport::NginxServer nginx(*s_Root / L"www", s_PackagePath);
    ASSERT_TRUE(nginx.Started());
    for (const int type : {1, 3}) {
        testsupport::TempFolder machine;
        platform::WriteEnvironmentVariable(L"APPDATA", machine.Path());
        platform::WriteEnvironmentVariable(L"XDG_DATA_HOME", machine.Path());
        platform::WriteEnvironmentVariable(L"NOTAVION_REGISTRY_DIR", machine.Path());
        InstallerConfig& config = InstallerConfig::Instance();
        config.m_DownloadUrl = Utils::Utf8ToWide(nginx.ProductUrl());
        config.m_DownloadType = type;
        config.m_IsEnableAnalytics = false;

        CMainWnd window;
        host::HeadlessHost host(window);
        ASSERT_EQ(window.LoadFromResource(), toolkit::SkinLoad::kLoaded);
        host.Render();
        double longestMs = 0;
        int32_t longestCode = 0;
        double totalMs = 0;
        size_t messages = 0;
        bool downloaded = false;
        host.SetMessageHandler([&](const host::HeadlessHost::Message& message) {
            if (message.message != kInstallStatusMessage) return false;
            const int32_t code = reinterpret_cast<StatusRecord*>(message.lParam)->code;
            const auto start = Clock::now();
            window.HandleWindowMessage(message.message, message.wParam, message.lParam);
            host.Render();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (ms > longestMs) {
                longestMs = ms;
                longestCode = code;
            }
            totalMs += ms;
            ++messages;
            if (code == 1003 || code == 1004) downloaded = true;
            return true;
        });
        const auto start = Clock::now();
        ASSERT_TRUE(host.Click(L"defaultInstallBtn"));
        ASSERT_TRUE(host.PumpUntil([&] { return downloaded; }, 600000));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("type %d: %zu messages in %.1f s, longest %.2f ms (code %d, handling and painting), mean %.0f us\n",
                    type, messages, seconds, longestMs, longestCode, messages ? totalMs * 1000 / messages : 0.0);
        EXPECT_LT(longestMs, kFrameMs);
        host.SetMessageHandler(nullptr);
    }
}

TEST_F(MainWindowStall, ProgressMessagesPerSecond) {
    platform::WriteEnvironmentVariable(L"XDG_DATA_HOME", s_Root->Path());
    CMainWnd window;
    host::HeadlessHost host(window);
    ASSERT_EQ(window.LoadFromResource(), toolkit::SkinLoad::kLoaded);
    // On the installing page, where the label and the bar show.
    toolkit::ShowTabPage(window.FindControl(L"mainTabLt"), CMainWnd::kInstallingPage, true);
    host.Pump();
    host.Render();
    constexpr int kMessages = 200000;
    const auto start = Clock::now();
    for (int i = 0; i < kMessages; ++i) {
        host.PostMessage(kInstallStatusMessage, 0,
                         reinterpret_cast<intptr_t>(new StatusRecord{1002, (i % 1000) / 1000.0, L""}));
        if (i % 1000 == 999) host.Pump();
    }
    host.Pump();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Each one painted as well, as when the queue empties after each.
    constexpr int kPainted = 5000;
    const auto paintedStart = Clock::now();
    for (int i = 0; i < kPainted; ++i) {
        host.PostMessage(kInstallStatusMessage, 0,
                         reinterpret_cast<intptr_t>(new StatusRecord{1002, (i % 100) / 70.0, L""}));
        host.Pump();
        host.Render();
    }
    const double paintedSeconds = std::chrono::duration<double>(Clock::now() - paintedStart).count();
    std::printf("progress messages: %.0f per second handled, %.0f per second handled and painted\n",
                kMessages / seconds, kPainted / paintedSeconds);
}

}  // namespace
