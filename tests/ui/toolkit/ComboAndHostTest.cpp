// The minimal combo (items, selected position, "itemselect") and what the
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

TEST(Combo, ClicksStepThroughTheItemsAndTheArrowKeysStepBothWays) {
    RecordingWindow window;
    host::HeadlessHost host(window);
    ASSERT_TRUE(LoadXml(window, kComboSkin));
    CComboUI* list = Combo(window, L"list");
    std::vector<int> positions;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(host.Click(L"list"));
        positions.push_back(list->GetCurSel());
    }
    EXPECT_THAT(positions, ElementsAre(0, 1, 2, 0));
    window.SetFocus(list);
    host.PressKey(kVkDown);
    host.PressKey(kVkDown);
    host.PressKey(kVkDown);  // stays on the last
    EXPECT_EQ(list->GetCurSel(), 2);
    host.PressKey(kVkUp);
    EXPECT_EQ(list->GetCurSel(), 1);
    // Only the selected item is placed, inside the box.
    const Rect& box = list->GetPos();
    EXPECT_TRUE(list->GetItemAt(0)->GetPos().IsEmpty());
    const Rect& shown = list->GetItemAt(1)->GetPos();
    EXPECT_FALSE(shown.IsEmpty());
    EXPECT_GE(shown.left, box.left);
    EXPECT_LE(shown.right, box.right);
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
