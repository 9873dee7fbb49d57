// A combo's open list on a real window: an owned pop-up that never takes
// the activation from its window, at the list's place on the screen, where
// a click chooses, and a press elsewhere (which its mouse capture brings
// it) closes it without a change.
#include "WindowTestFrame.h"
#include "WindowDeadline.h"

#include "ui/host/win32/probe/ReaderProbe.h"
#include "ui/host/win32/probe/WindowProbe.h"
#include "ui/toolkit/controls/CComboUI.h"
#include "ui/toolkit/window/Messages.h"


namespace windowtest {
namespace probe = host::probe;

using PopupListTest = WindowTest;

TEST_F(PopupListTest, TheListIsAnOwnedPopupThatAClickChoosesFromAndAClickElsewhereCloses) {
    auto main = Open(L"ListWnd.xml");
    void* handle = main->window.Handle();
    auto* combo = toolkit::FindControl<toolkit::CComboUI>(main->frame, L"list");
    ASSERT_NE(combo, nullptr);
    void* focused = probe::FocusedWindow();

    ASSERT_TRUE(combo->OpenList());
    probe::DrainMessages();
    void* popup = main->window.PopupHandle();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(probe::IsVisible(popup));
    EXPECT_EQ(probe::Owner(popup), handle);
    EXPECT_EQ(probe::ClassName(popup), L"SkinPopupWnd");
    EXPECT_EQ(probe::FocusedWindow(), focused) << "the window keeps the keyboard";
    // On the screen where the combo placed it (below the box or above it,
    // as the work area leaves room), against the box.
    const probe::ScreenRect window = probe::WindowRect(handle);
    const probe::ScreenRect list = probe::WindowRect(popup);
    const toolkit::Rect& placed = combo->ListPlacement().rect;
    EXPECT_EQ(list.left - window.left, placed.left);
    EXPECT_EQ(list.top - window.top, placed.top);
    EXPECT_EQ(list.Width(), placed.Width());
    EXPECT_EQ(list.Height(), placed.Height());
    const toolkit::Rect& box = combo->GetPos();
    EXPECT_TRUE(placed.top == box.bottom || placed.bottom == box.top);

    // A click on the fourth row shown chooses its item and closes the list.
    const int row = 3;
    const int y = 1 + row * box.Height() + box.Height() / 2;
    const int chosen = combo->List().TopRow() + row;
    ASSERT_TRUE(probe::PostClick(popup, placed.Width() / 2, y));
    probe::PumpUntil([&] { return !main->window.PopupHandle(); }, kSettleMs);
    EXPECT_EQ(main->window.PopupHandle(), nullptr);
    EXPECT_FALSE(probe::Exists(popup));
    EXPECT_EQ(combo->GetCurSel(), chosen);

    // Open again: a press outside the list (the capture brings it to the
    // list) closes it and changes nothing.
    ASSERT_TRUE(combo->OpenList());
    probe::DrainMessages();
    popup = main->window.PopupHandle();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(probe::PostClick(popup, -20, -20));
    probe::PumpUntil([&] { return !main->window.PopupHandle(); }, kSettleMs);
    EXPECT_EQ(main->window.PopupHandle(), nullptr);
    EXPECT_FALSE(combo->IsListOpen());
    EXPECT_EQ(combo->GetCurSel(), chosen);
}

// A screen reader reads the open list from its own window: a list named
// as the box, its items with the highlighted one focused and selected and
// the rows out of view invisible; the highlight moved by the keys (which
// stay with the window) is the list's focus.
TEST_F(PopupListTest, AReaderReadsTheOpenListAndFollowsItsHighlight) {
    constexpr int kRoleList = 0x21;
    constexpr int kRoleListItem = 0x22;
    constexpr uint32_t kFocused = 0x4;
    constexpr uint32_t kSelected = 0x2;
    constexpr uint32_t kInvisible = 0x8000;
    auto main = Open(L"ListWnd.xml");
    void* handle = main->window.Handle();
    auto* combo = toolkit::FindControl<toolkit::CComboUI>(main->frame, L"list");
    ASSERT_NE(combo, nullptr);
    main->frame.SetFocus(combo);
    ASSERT_TRUE(combo->OpenList());
    probe::DrainMessages();
    void* popup = main->window.PopupHandle();
    ASSERT_NE(popup, nullptr);

    probe::ReaderView view
 = probe::ReadClient(popup);
    ASSERT_EQ(view.error, 0u);
    EXPECT_EQ(view.window.role, kRoleList);
    ASSERT_EQ(view.children.size(), 10u);
    const probe::ScreenRect list = probe::WindowRect(popup);
    for (size_t row = 0; row < view.children.size(); ++row) {
        const probe::ReaderObject& item = view.children[row];
        SCOPED_TRACE(row);
        EXPECT_EQ(item.role, kRoleListItem);
        EXPECT_EQ(item.name, L"Item " + std::to_wstring(row));
        EXPECT_EQ((item.states & (kFocused | kSelected)) != 0, row == 0);
        EXPECT_EQ((item.states & kInvisible) != 0, row >= 8);
        if (row < 8) {
            EXPECT_GE(item.location.top, list.top);
            EXPECT_LE(item.location.bottom, list.bottom);
        }
    }
    // The keys go to the window; the list's focus follows the highlight.
    probe::KeyDown(handle, toolkit::kVkDown);
    probe::KeyDown(handle, toolkit::kVkDown);
    probe::DrainMessages();
    view = probe::ReadClient(popup);
    EXPECT_EQ(view.focus, 3);
    // Taking the focus highlights a row without choosing it.
    EXPECT_EQ(probe::TakeFocus(popup, 6), 0u);
    EXPECT_EQ(combo->List().HotRow(), 5);
    EXPECT_TRUE(combo->IsListOpen());
    EXPECT_EQ(combo->GetCurSel(), 0);
    combo->CloseList();
}

}  // namespace windowtest
