// The installer's dialogs on the headless host with the product's skin:
// the answer of each way of closing, the caller's text and caption, and
// the owner taking no input while a dialog is up and input again after.
#include "ui/windows/CMessageBoxWnd.h"
#include "ui/windows/Language.h"

#include "DialogScript.h"

#include "ui/host/headless/HeadlessHost.h"

#include <gtest/gtest.h>

namespace {

using testsupport::DialogAnswer;
using testsupport::DialogScript;

// The main window's skin as the owner, without the main window's logic,
// and the Chinese texts the main window would have registered.
class OwnerWindow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(m_Owner.LoadFromResource(), toolkit::SkinLoad::kLoaded);
        ASSERT_EQ(LoadLanguage(1, L""), 1);
    }

    toolkit::CSkinFrame m_Owner{toolkit::InstallerWindowParams(L"MainWnd.xml")};
    host::HeadlessHost m_Host{m_Owner};
    DialogScript m_Dialogs;
};

TEST_F(OwnerWindow, EachWayOfClosingGivesItsAnswerAndGivesTheOwnerBack) {
    struct Case {
        const wchar_t* skin;
        DialogAnswer answer;
        int32_t result;
    };
    const Case cases[] = {
        {L"ExitTipWnd.xml", DialogAnswer::kOk, kMessageBoxOk},
        {L"ExitTipWnd.xml", DialogAnswer::kCancel, kMessageBoxCancel},
        // The close button keeps the installer open, like "否".
        {L"ExitTipWnd.xml", DialogAnswer::kCloseButton, kMessageBoxOther},
        {L"ExitTipWnd.xml", DialogAnswer::kSystemClose, kMessageBoxCancel},
        {L"NetworkTipWnd.xml", DialogAnswer::kOk, kMessageBoxOk},
        {L"NetworkTipWnd.xml", DialogAnswer::kCancel, kMessageBoxCancel},
        {L"InstalledPathTipWnd.xml", DialogAnswer::kCloseButton, kMessageBoxOther},
        {L"MessageBox1Wnd.xml", DialogAnswer::kCloseButton, kMessageBoxOther},
        {L"MessageBox2Wnd.xml", DialogAnswer::kSystemClose, kMessageBoxCancel},
        // The keyboard alone: the primary answer has the focus, and Tab
        // moves to the next. Escape does nothing in any installer window:
        // the dialog stays until it is answered.
        {L"ExitTipWnd.xml", DialogAnswer::kSpace, kMessageBoxOk},
        {L"ExitTipWnd.xml", DialogAnswer::kTabSpace, kMessageBoxCancel},
        {L"ExitTipWnd.xml", DialogAnswer::kEscapeThenSystemClose, kMessageBoxCancel},
        {L"NetworkTipWnd.xml", DialogAnswer::kTabSpace, kMessageBoxCancel},
        {L"InstalledPathTipWnd.xml", DialogAnswer::kEscapeThenSystemClose, kMessageBoxCancel},
        {L"MessageBox1Wnd.xml", DialogAnswer::kSpace, kMessageBoxOther},
        {L"MessageBox2Wnd.xml", DialogAnswer::kEscapeThenSystemClose, kMessageBoxCancel},

    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        m_Dialogs.Plan(c.answer);
        EXPECT_EQ(ShowMessageBox(c.skin, m_Owner), c.result);
        ASSERT_FALSE(m_Dialogs.Shown().empty());
        EXPECT_FALSE(m_Dialogs.Shown().back().ownerEnabled) << "the owner took input under the dialog";
        EXPECT_TRUE(m_Host.IsEnabled()) << "the owner stayed disabled";
    }
}

TEST_F(OwnerWindow, AReaderHearsADialogByItsCaptionAndAFailureAsAnAlert) {
    using toolkit::access::Event;
    using toolkit::access::Role;
    struct Case {
        const wchar_t* skin;
        Role role;
        const wchar_t* focus;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {L"ExitTipWnd.xml", Role::kDialog, L"okBtn", {Event::kDialogStart}},
        {L"InstalledPathTipWnd.xml", Role::kDialog, L"okBtn", {Event::kDialogStart}},
        {L"MessageBox1Wnd.xml", Role::kDialog, L"closebtn", {Event::kDialogStart}},
        {L"MessageBox2Wnd.xml", Role::kAlert, L"closebtn", {Event::kDialogStart, Event::kAlert}},
        {L"NetworkTipWnd.xml", Role::kAlert, L"okBtn", {Event::kDialogStart, Event::kAlert}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        ShowMessageBox(c.skin, m_Owner, std::nullopt, std::wstring(L"温馨提示"));
        ASSERT_FALSE(m_Dialogs.Shown().empty());
        const auto& shown = m_Dialogs.Shown().back();
        EXPECT_EQ(shown.role, c.role);
        EXPECT_EQ(shown.accessibleName, L"温馨提示");
        EXPECT_EQ(shown.focus, c.focus);
        std::vector<Event> events;
        for (const auto& record : shown.events) {
            // The window's own events; its controls' (the first focus, the
            // caption set) come while it is made, before it shows.
            if (record.child == toolkit::access::kSelf) events.push_back(record.event);
        }

        EXPECT_EQ(events, c.events);
    }
}

TEST_F(OwnerWindow, TheCallersTextAndCaptionReplaceTheSkinsOnlyWhenGiven) {

    ShowMessageBox(L"MessageBox2Wnd.xml", m_Owner, std::wstring(L"无效路径"), std::wstring(L"温馨提示"));
    // An empty text is a text: the placeholder goes.
    ShowMessageBox(L"MessageBox2Wnd.xml", m_Owner, std::wstring(), std::wstring(L"温馨提示"));
    ShowMessageBox(L"MessageBox1Wnd.xml", m_Owner);
    // Without a text, a question keeps its own.
    ShowMessageBox(L"ExitTipWnd.xml", m_Owner);
    // Letter case of the skin file does not matter: the archive holds
    // "exitTipWnd.xml", and the dialog is built from it.
    ShowMessageBox(L"EXITTIPWND.XML", m_Owner);
    const auto& shown = m_Dialogs.Shown();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].text, L"无效路径");
    EXPECT_EQ(shown[0].caption, L"温馨提示");
    EXPECT_EQ(shown[1].text, L"");
    EXPECT_EQ(shown[2].text, L"TEXT");
    EXPECT_EQ(shown[2].caption, L"CAPTION");
    EXPECT_EQ(shown[3].text, L"您确定要退出安装吗？");
    EXPECT_EQ(shown[3].caption, L"温馨提示");
    EXPECT_EQ(shown[4].text, L"您确定要退出安装吗？");
    EXPECT_EQ(shown[4].caption, L"温馨提示");
}

TEST(MessageBoxWithoutOwner, AnOwnerWithoutAWindowGetsTheAnswerOfAClose) {
    DialogScript dialogs;
    toolkit::CSkinFrame owner{toolkit::InstallerWindowParams(L"MainWnd.xml")};
    EXPECT_EQ(ShowMessageBox(L"ExitTipWnd.xml", owner), kMessageBoxCancel);
    EXPECT_TRUE(dialogs.Shown().empty());
}

}  // namespace
