// The main window on a real window under Wine in Xvfb: a dialog's modal
// run over it, closed in every way, with the main window disabled
// meanwhile and usable again after; and the system's folder chooser, its
// choice made by a test hook, reaching the folder field.
#include "MainWindowFixture.h"

#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"
#include "ui/host/win32/Win32Window.h"
#include "ui/host/win32/probe/WindowProbe.h"
#include "ui/toolkit/controls/CControlUI.h"
#include "ui/toolkit/window/Messages.h"
#include "ui/windows/CMessageBoxWnd.h"
#include "utils/Path.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {
namespace {

namespace probe = host::probe;
using toolkit::kScClose;
using toolkit::kWmClose;
using toolkit::kWmSysCommand;

class OnScreen : public MainWindowTest {
protected:
    static void SetUpTestSuite() {
        host::RegisterShadowClass();
    }
    void SetUp() override {
        MainWindowTest::SetUp();
        m_Window = std::make_unique<CMainWnd>();
        m_Native = std::make_unique<host::Win32Window>(*m_Window);
        ASSERT_TRUE(m_Native->Create(nullptr, L"Notavion", toolkit::kSkinWindowStyle));
        m_Native->ShowWindow();
        probe::PumpFor(100);
    }
    void TearDown() override {
        m_Native.reset();
        MainWindowTest::TearDown();
    }
    void* Main() const { return m_Native->Handle(); }

    // What the screen shows of the main window (and what lies over it),
    // kept in the screenshot folder for a person to look at; any thread.
    void Photograph(const std::string& name) const {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const probe::ScreenRect rect = probe::WindowRect(Main());
        toolkit::Bitmap shot(rect.Width(), rect.Height());
        shot.pixels = probe::CaptureScreen(rect);
        if (shot.pixels.size() != static_cast<size_t>(rect.Width()) * rect.Height()) return;
        host::WritePngFile(shot, Utils::Utf8ToWide(std::string(NOTAVION_TEST_SCREENSHOT_DIR) + "/" + name + ".png"));
    }

    // The centre of a control of a dialog skin, as the dialog lays it out.
    static toolkit::Point CentreIn(const wchar_t* skin, const wchar_t* control) {
        CMessageBoxWnd layout(toolkit::InstallerWindowParams(skin));
        host::HeadlessHost host(layout);
        layout.LoadFromResource();
        host.Render();
        const toolkit::Rect& r = layout.FindControl(control)->GetPos();
        return toolkit::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    std::unique_ptr<host::Win32Window> m_Native;
};

TEST_F(OnScreen, ADialogHoldsTheMainWindowUntilItClosesHoweverItCloses) {
    struct Case {
        const char* label;
        std::function<void(void* dialog)> close;
        int32_t answer;
    };
    const toolkit::Point ok = CentreIn(L"ExitTipWnd.xml", L"okBtn");
    const toolkit::Point cancel = CentreIn(L"ExitTipWnd.xml", L"cancelBtn");
    const toolkit::Point closeButton = CentreIn(L"ExitTipWnd.xml", L"closebtn");
    const Case cases[] = {
        {"okBtn", [&](void* d) { probe::PostClick(d, ok.x, ok.y); }, kMessageBoxOk},
        {"cancelBtn", [&](void* d) { probe::PostClick(d, cancel.x, cancel.y); }, kMessageBoxCancel},
        {"closebtn", [&](void* d) { probe::PostClick(d, closeButton.x, closeButton.y); }, kMessageBoxOther},
        {"system close", [](void* d) { probe::Post(d, kWmSysCommand, kScClose, 0); }, kMessageBoxCancel},
        {"close request", [](void* d) { probe::Post(d, kWmClose, 5, 0); }, kMessageBoxCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::atomic<bool> found{false};
        std::atomic<bool> ownerDisabled{false};
        std::thread user([&] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            void* dialog = nullptr;
            while (!dialog && std::chrono::steady_clock::now() < end) {
                dialog = probe::FindTopWindow(L"ExitTipWnd", L"消息框");
                if (!dialog) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (!dialog) return;
            found = true;
            // The dialog is visible from its creation; its modal run then
            // takes the owner's input away.
            for (int i = 0; i < 250 && probe::IsEnabled(Main()); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ownerDisabled = !probe::IsEnabled(Main());
            if (&c == cases) Photograph("exit-dialog-over-main");
            c.close(dialog);
        });
        const int32_t answer = ShowMessageBox(L"ExitTipWnd.xml", *m_Window);
        user.join();
        EXPECT_TRUE(found);
        EXPECT_TRUE(ownerDisabled);
        EXPECT_EQ(answer, c.answer);
        EXPECT_TRUE(probe::IsEnabled(Main()));
        EXPECT_EQ(probe::FindTopWindow(L"ExitTipWnd", L"消息框"), nullptr);
    }
}

// Answers the folder chooser as a user would: the folder selected, then
// OK once the dialog shows it selected, by its name (or Cancel). The dialog
// may not take a selection while it still fills its tree, so the selection
// is asked again every half second; after ten seconds the dialog is
// cancelled.
class FolderChoice {
public:
    explicit FolderChoice(std::wstring folder) : m_Folder(std::move(folder)) {
        probe::SetFolderChooserHook([this](void* dialog, const std::wstring& selected) { Answer(dialog, selected); });
    }
    ~FolderChoice() {
        probe::SetFolderChooserHook(nullptr);
        m_Done = true;
        if (m_Watchdog.joinable()) m_Watchdog.join();
    }
    bool Pressed() const { return m_Pressed; }

private:
    void Answer(void* dialog, const std::wstring& selected) {
        if (!m_Watchdog.joinable()) {
            m_Watchdog = std::thread([this, dialog] {
                for (int i = 1; i <= 500 && !m_Done; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    if (i % 25 == 0 && !m_Done && !m_Folder.empty()) probe::SelectFolder(dialog, m_Folder);
                }
                if (!m_Done) probe::CancelFolderChooser(dialog);
            });
        }
        if (m_Folder.empty()) {
            m_Done = true;
            probe::CancelFolderChooser(dialog);
            return;
        }
        if (!m_Asked) {
            m_Asked = true;
            probe::SelectFolder(dialog, m_Folder);
        }
        const std::wstring name = m_Folder.substr(m_Folder.find_last_of(L"\\/") + 1);
        if (!m_Pressed && !selected.empty() && selected == name) {
            m_Pressed = true;
            m_Done = true;
            probe::PressFolderChooserOk(dialog);
        }
    }

    std::wstring m_Folder;
    bool m_Asked = false;
    std::atomic<bool> m_Pressed{false};
    std::atomic<bool> m_Done{false};
    std::thread m_Watchdog;
};

TEST_F(OnScreen, TheFolderChoiceReachesTheField) {
    // On a drive the chooser can read (not Wine's Z:, the host's root).
    const std::wstring chosen = Utils::JoinPath(platform::GetCommonDocumentsFolder(), L"NotavionChosenFolder");
    ASSERT_TRUE(platform::CreateOneDirectory(chosen) || platform::PathExists(chosen));
    {
        FolderChoice user(chosen);
        m_Window->OnControlClick(m_Window->FindControl(L"chDirBtn"));
        EXPECT_TRUE(user.Pressed()) << "the chooser never showed the folder selected";
    }
    const std::wstring field = Text(L"installDirEdit");
    const auto relative = platform::RelativeFolderPath(field, chosen);
    EXPECT_TRUE(relative && *relative == L".") << Utils::WideToUtf8(field);

    // Cancelled: the field stays.
    {
        FolderChoice user(L"");
        m_Window->OnControlClick(m_Window->FindControl(L"chDirBtn"));
    }
    EXPECT_EQ(Text(L"installDirEdit"), field);
    platform::RemoveOneDirectory(chosen);
}

}  // namespace
}  // namespace testsupport
