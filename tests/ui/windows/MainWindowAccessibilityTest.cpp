// The main window for a user of the keyboard and a screen reader, on the
// headless host with the product's skin: each page's primary action takes
// the focus when the page shows; a page change is a reorder followed by
// the focus; a reader's default action installs as a click does, analytics
// and all, and the progress is heard a few times a second with its final
// value; Escape does nothing in the main window.
#include "MainWindowFixture.h"

#include "ui/toolkit/access/AccessibleView.h"
#include "ui/toolkit/window/Messages.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace testsupport {
namespace {

using ::testing::ElementsAre;
using toolkit::access::Event;
using Record = host::HeadlessHost::AccessibleEventRecord;

std::wstring Focused(const CMainWnd& window) {
    return window.GetFocus() ? window.GetFocus()->GetName() : L"";
}

std::vector<std::string> Names(const std::vector<CollectedEvent>& events) {
    std::vector<std::string> names;
    for (const CollectedEvent& e : events) names.push_back(e.event + ":" + e.name);
    return names;
}

class MainWindowAccess : public MainWindowTest {
protected:
    int32_t Id(const wchar_t* name) { return m_Window->AccessibleIdOf(*m_Window->FindControl(name)); }
    // How many events of a kind about id were told.
    size_t Count(Event event, int32_t id) const {
        const auto& events = m_Host->AccessibleEvents();
        return static_cast<size_t>(
            std::count(events.begin(), events.end(), Record{event, id}));
    }
};

TEST_F(MainWindowAccess, EachPagesPrimaryActionHasTheKeyboardWhenItShows) {
    Open();
    EXPECT_EQ(Focused(*m_Window), L"defaultInstallBtn");
    // No focus mark until the keyboard moves it; the first Tab moves on.
    EXPECT_FALSE(m_Window->ShowsFocusCues());
    m_Host->PressKey(toolkit::kVkTab);
    EXPECT_EQ(Focused(*m_Window), L"minbtn");
    EXPECT_TRUE(m_Window->ShowsFocusCues());
    m_Host->PressKey(toolkit::kVkTab);
    m_Host->PressKey(toolkit::kVkTab);
    EXPECT_EQ(Focused(*m_Window), L"customeBtn");

    // Space on the link: the custom page, its install button focused, told
    // to a reader after the page's reorder.
    m_Host->ClearAccessibleEvents();
    m_Host->PressKey(toolkit::kVkSpace);
    EXPECT_EQ(m_Window->CurrentPage(), CMainWnd::kCustomPage);
    EXPECT_EQ(Focused(*m_Window), L"customeInstallBtn");
    const auto& events = m_Host->AccessibleEvents();
    const auto reorder = std::find(events.begin(), events.end(), Record{Event::kReorder, toolkit::access::kSelf});
    ASSERT_NE(reorder, events.end());
    EXPECT_NE(std::find(reorder, events.end(), Record{Event::kFocus, Id(L"customeInstallBtn")}), events.end());

    // Every control of the page is reached by Tab, the caption's included.
    std::vector<std::wstring> visited;
    for (int i = 0; i < 9; ++i) {
        m_Host->PressKey(toolkit::kVkTab);
        visited.push_back(Focused(*m_Window));
    }
    EXPECT_THAT(visited, ElementsAre(L"backBtn", L"minbtn", L"closebtn", L"installDirEdit", L"chDirBtn",
                                     L"createDSCb", L"createQSCb", L"languageCombo", L"customeInstallBtn"));
    // Back: the welcome page's button again.
    m_Host->PressKey(toolkit::kVkTab);
    m_Host->PressKey(toolkit::kVkSpace);
    EXPECT_EQ(m_Window->CurrentPage(), CMainWnd::kWelcomePage);
    EXPECT_EQ(Focused(*m_Window), L"defaultInstallBtn");
}

TEST_F(MainWindowAccess, EscapeDoesNothingInTheMainWindow) {
    Open();
    m_Host->PressKey(toolkit::kVkEscape);
    m_Host->Pump();
    EXPECT_FALSE(m_Host->Closed());
    EXPECT_TRUE(m_Dialogs.Shown().empty());
    EXPECT_EQ(m_Window->CurrentPage(), CMainWnd::kWelcomePage);
}

TEST_F(MainWindowAccess, AReadersDefaultActionInstallsAsAClickDoesAndHearsTheProgress) {
    ServePackage();
    StartAnalytics();
    Open();
    toolkit::access::AccessibleView view(*m_Window);
    bool took = false;
    ASSERT_EQ(view.DoDefaultAction(Id(L"defaultInstallBtn"), &took), toolkit::access::Lookup::kFound);
    ASSERT_TRUE(took);
    ASSERT_TRUE(WaitForPage(CMainWnd::kInstallingPage));
    // Nothing on the installing page takes the keyboard: the reader hears
    // the window again.
    EXPECT_EQ(m_Window->GetFocus(), nullptr);
    EXPECT_EQ(Count(Event::kFocus, toolkit::access::kSelf), 1u);
    ASSERT_TRUE(WaitForPage(CMainWnd::kFinishedPage, 120000));
    EXPECT_EQ(Focused(*m_Window), L"openProduceBtn");
    // The bar and its label were told, though not each step: the window's
    // clock (the host's virtual one) stood still while the package came,
    // so the throttle let only the first change of each through.
    EXPECT_EQ(Count(Event::kValueChange, Id(L"installPrg")), 1u);
    EXPECT_EQ(Count(Event::kNameChange, Id(L"progressLb")), 1u);

    EXPECT_THAT(Names(StopAnalytics()),
                ElementsAre("CvEventClick:立即安装", "CvEventView:安装中", "CvEventTask:下载器启动",
                            "CvEventTask:开始下载大包", "CvEventTask:大包下载完毕", "CvEventTask:安装成功"));
}

}  // namespace
}  // namespace testsupport
