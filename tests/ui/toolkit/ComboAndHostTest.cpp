// The combo (items, selected position, "itemselect", its open list) and what the
// headless host does for the installer's windows beyond painting: messages
// posted from other threads, messages left when the window goes, and the
// owner of a modal window.
#include "ToolkitFixture.h"
#include "ui/toolkit/controls/CComboUI.h"
#include "ui/toolkit/window/Messages.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

namespace toolkit {
namespace {

using ::testing::ElementsAre;
using test::LoadXml;
using test::RecordingWindow;

const char* const kComboSkin = R"(<Window size="200,60">
  <Font id="0" name="微软雅黑" size="14" default="true"/>
  <HorizontalLayout>
    <Combo name="list" width="120" height="30">
      <ListLabelElement text="English"/>
      <ListLabelElement text="简体中文"/>
      <ListLabelElement text="Deutsch"/>
    </Combo>
    <Combo name="empty" width="40" height="30"/>
  </HorizontalLayout>
</Window>)";

CComboUI* Combo(SkinWindowBase& window, const wchar_t* name) {
    return FindControl<CComboUI>(window, name);
}

TEST(Combo, SelectingRaisesItemSelectWithTheNewAndOldPositions) {
    RecordingWindow window;
    host::HeadlessHost host(window);
    ASSERT_TRUE(LoadXml(window, kComboSkin));
    CComboUI* list = Combo(window, L"list");
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_TRUE(list->SelectItem(2));
    // The current position again, and positions outside the items: nothing.
    EXPECT_TRUE(list->SelectItem(2));
    EXPECT_FALSE(list->SelectItem(3));
    EXPECT_FALSE(list->SelectItem(-1));
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_THAT(window.seen, ElementsAre(L"itemselect:list:2:-1"));
    EXPECT_FALSE(Combo(window, L"empty")->SelectItem(0));
}

TEST(Combo, ClosedTheArrowKeysStepBothWaysAndOnlyTheSelectedItemIsPlaced) {
    RecordingWindow window;
    host::HeadlessHost host(window);
    ASSERT_TRUE(LoadXml(window, kComboSkin));
    host.Render();
    CComboUI* list = Combo(window, L"list");
    window.SetFocus(list);
    host.PressKey(kVkDown);
    host.PressKey(kVkDown);
    host.PressKey(kVkDown);
    host.PressKey(kVkDown);  // stays on the last
    EXPECT_EQ(list->GetCurSel(), 2);
    host.PressKey(kVkUp);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_FALSE(list->IsListOpen());
    const Rect& box = list->GetPos();
    EXPECT_TRUE(list->GetItemAt(0)->GetPos().IsEmpty());
    const Rect& shown = list->GetItemAt(1)->GetPos();
    EXPECT_FALSE(shown.IsEmpty());
    EXPECT_GE(shown.left, box.left);
    EXPECT_LE(shown.right, box.right);
}

// A list of 12 items, 30 pixels a row, at the top of a tall window (it
// opens below with 8 rows and a scroll bar), and a button the Tab key
// moves to.
const char* const kLongListSkin = R"(<Window size="200,400">
  <Font id="0" name="微软雅黑" size="14" default="true"/>
  <VerticalLayout>
    <Combo name="list" width="120" height="30" selectedid="1">
      <ListLabelElement text="0"/><ListLabelElement text="1"/><ListLabelElement text="2"/>
      <ListLabelElement text="3"/><ListLabelElement text="4"/><ListLabelElement text="5"/>
      <ListLabelElement text="6"/><ListLabelElement text="7"/><ListLabelElement text="8"/>
      <ListLabelElement text="9"/><ListLabelElement text="10"/><ListLabelElement text="11"/>
    </Combo>
    <Button name="next" height="30" text="next"/>
    <Control/>
  </VerticalLayout>
</Window>)";

// The centre of row (0: the first shown) of the open list, client
// coordinates.
Point RowCentre(const CComboUI& list, int shownRow) {
    const Rect& placed = list.ListPlacement().rect;
    return Point{(placed.left + placed.right) / 2, placed.top + 1 + shownRow * 30 + 15};
}

TEST(Combo, AClickOpensTheListWhereAClickChoosesAndAClickElsewhereChangesNothing) {
    RecordingWindow window;
    host::HeadlessHost host(window);
    ASSERT_TRUE(LoadXml(window, kLongListSkin));
    CComboUI* list = Combo(window, L"list");
    ASSERT_TRUE(host.Click(L"list"));
    ASSERT_TRUE(list->IsListOpen());
    ASSERT_TRUE(host.PopupRect().has_value());
    const Rect placed = *host.PopupRect();
    EXPECT_EQ(placed, (Rect{0, 30, 120, 30 + 8 * 30 + 2}));
    EXPECT_FALSE(list->ListPlacement().upwards);
    EXPECT_EQ(list->List().HotRow(), 1);  // the current item, highlighted

    // The row under the mouse is highlighted; a click on it chooses it.
    host.MoveTo(RowCentre(*list, 4));
    EXPECT_EQ(list->List().HotRow(), 4);
    host.ClickAt(RowCentre(*list, 4));
    EXPECT_FALSE(list->IsListOpen());
    EXPECT_FALSE(host.PopupRect().has_value());
    EXPECT_EQ(list->GetCurSel(), 4);
    EXPECT_THAT(window.seen, ElementsAre(L"itemselect:list:4:1"));

    // Open again; the wheel scrolls; a click outside closes it, changes
    // nothing and reaches nothing else.
    ASSERT_TRUE(host.Click(L"list"));
    ASSERT_TRUE(list->IsListOpen());
    host.WheelOverPopup(-10);
    EXPECT_EQ(list->List().TopRow(), 4);  // the last 8 of 12
    host.ClickAt(Point{180, 380});
    EXPECT_FALSE(list->IsListOpen());
    EXPECT_EQ(list->GetCurSel(), 4);
    EXPECT_EQ(window.seen.size(), 1u);
    // A click on the box while it is open closes it (and does not open it
    // again: the press went no further).
    ASSERT_TRUE(host.Click(L"list"));
    ASSERT_TRUE(list->IsListOpen());
    host.ClickAt(Point{60, 15});
    EXPECT_FALSE(list->IsListOpen());
}

TEST(Combo, KeysOpenTheListMoveInItAndChooseAndEscapeOrTabLeaveItAsItWas) {
    RecordingWindow window;
    host::HeadlessHost host(window);
    ASSERT_TRUE(LoadXml(window, kLongListSkin));
    host.Render();
    CComboUI* list = Combo(window, L"list");
    window.SetFocus(list);
    for (const uint32_t open : {kVkSpace, kVkF4}) {
        host.PressKey(open);
        ASSERT_TRUE(list->IsListOpen());
        host.PressKey(kVkEscape);
        EXPECT_FALSE(list->IsListOpen());
    }
    EXPECT_EQ(list->GetCurSel(), 1);

    host.PressKey(kVkSpace);
    host.PressKey(kVkEnd);
    EXPECT_EQ(list->List().HotRow(), 11);
    EXPECT_EQ(list->List().TopRow(), 4);  // the last row in view
    host.PressKey(kVkHome);
    host.PressKey(kVkDown);
    host.PressKey(kVkDown);
    EXPECT_EQ(list->List().HotRow(), 2);
    EXPECT_EQ(list->GetCurSel(), 1) << "moving in the list chooses nothing";
    host.PressKey(kVkReturn);
    EXPECT_FALSE(list->IsListOpen());
    EXPECT_EQ(list->GetCurSel(), 2);

    // Tab takes the focus away, which closes the list unchanged.
    host.PressKey(kVkSpace);
    host.PressKey(kVkDown);
    host.PressKey(kVkTab);
    EXPECT_FALSE(list->IsListOpen());
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_THAT(window.seen, ElementsAre(L"itemselect:list:2:1"));
}

TEST(ComboList, OpensBelowThenAboveThenWhereThereIsMoreRoom) {
    struct Case {
        const char* where;
        Rect box;
        int rows;
        Rect expected;
        int visible;
        bool upwards;
    };
    const Rect area{0, 0, 600, 400};
    const Case cases[] = {
        {"room below", Rect{100, 20, 280, 52}, 14, Rect{100, 52, 280, 52 + 8 * 32 + 2}, 8, false},
        {"few items below", Rect{100, 20, 280, 52}, 3, Rect{100, 52, 280, 52 + 3 * 32 + 2}, 3, false},
        {"no room below", Rect{100, 312, 280, 344}, 14, Rect{100, 312 - 8 * 32 - 2, 280, 312}, 8, true},
        {"little room either way", Rect{100, 150, 280, 182}, 14, Rect{100, 182, 280, 182 + 6 * 32 + 2}, 6, false},
        {"no room at all", Rect{100, 0, 280, 400}, 14, Rect{100, 400, 280, 400 + 32 + 2}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const ComboListPlacement placed = PlaceComboList(c.box, c.rows, 32, 1, area);
        EXPECT_EQ(placed.rect, c.expected);
        EXPECT_EQ(placed.visibleRows, c.visible);
        EXPECT_EQ(placed.upwards, c.upwards);
    }
}

TEST(ComboList, TheHighlightMovesWithinTheRowsAndStaysInView) {
    ComboListState list;
    list.Reset(14, 8, 12);
    EXPECT_EQ(list.HotRow(), 12);
    EXPECT_EQ(list.TopRow(), 5);
    struct Step {
        uint32_t key;
        int hot;
        int top;
    };
    const Step steps[] = {{kVkDown, 13, 6}, {kVkDown, 13, 6},  {kVkPrior, 6, 6}, {kVkUp, 5, 5},
                          {kVkHome, 0, 0},  {kVkNext, 7, 0},   {kVkNext, 13, 6}, {kVkEnd, 13, 6}};
    for (const Step& step : steps) {
        EXPECT_TRUE(list.MoveByKey(step.key));
        EXPECT_EQ(list.HotRow(), step.hot) << step.key;
        EXPECT_EQ(list.TopRow(), step.top) << step.key;
    }
    EXPECT_FALSE(list.MoveByKey(kVkLeft));
    list.Scroll(3);
    EXPECT_EQ(list.TopRow(), 3);
    list.Scroll(100);
    EXPECT_EQ(list.TopRow(), 0);
    EXPECT_EQ(list.RowAt(1 + 2 * 32 + 5, 1, 32), 2);
    EXPECT_EQ(list.RowAt(1 + 8 * 32, 1, 32), -1);  // below the rows shown
    EXPECT_EQ(list.RowAt(0, 1, 32), -1);           // on the border
    // Nothing current: no highlight until a key moves it.
    list.Reset(3, 8, -1);
    EXPECT_EQ(list.HotRow(), -1);
    EXPECT_EQ(list.VisibleRows(), 3);
    EXPECT_TRUE(list.MoveByKey(kVkDown));
    EXPECT_EQ(list.HotRow(), 0);
}

// A window that notes the messages it handles and those it is handed
// when it goes.
class MessageWindow : public SkinWindowBase {
public:
    bool HandleWindowMessage(uint32_t message, uintptr_t wParam, intptr_t) override {
        if (message < kWmUser) return false;
        handled.push_back(wParam);
        return true;
    }
    void DiscardWindowMessage(uint32_t, uintptr_t wParam, intptr_t) override { discarded.push_back(wParam); }
    std::vector<uintptr_t> handled;
    std::vector<uintptr_t> discarded;
};

TEST(HeadlessHostMessages, PostsFromOtherThreadsArriveInOrderAndLateOnesFail) {
    MessageWindow window;
    CrossThreadPoster poster;
    {
        host::HeadlessHost host(window);
        poster = host.MakeCrossThreadPoster();
        constexpr uintptr_t kCount = 200;
        std::thread worker([&] {
            for (uintptr_t i = 0; i < kCount; ++i) EXPECT_TRUE(poster(kWmUser + 1, i, 0));
        });
        EXPECT_TRUE(host.PumpUntil([&] { return window.handled.size() == kCount; }, 10000));
        worker.join();
        for (uintptr_t i = 0; i < kCount; ++i) ASSERT_EQ(window.handled[i], i);
        // Queued but never handled: handed back when the host goes.
        EXPECT_TRUE(poster(kWmUser + 1, 7, 0));
        host.PostMessage(kWmUser + 1, 8, 0);
    }
    EXPECT_THAT(window.discarded, ElementsAre(7u, 8u));
    EXPECT_FALSE(poster(kWmUser + 1, 9, 0)) << "a post after the window went succeeded";
}

TEST(HeadlessHostMessages, PumpUntilGivesUpAfterItsTime) {
    MessageWindow window;
    host::HeadlessHost host(window);
    EXPECT_FALSE(host.PumpUntil([] { return false; }, 50));
}

}  // namespace
}  // namespace toolkit
