// What a screen reader reads of a skinned window and hears from it, on the
// headless host: the window's children (the shown controls with a role,
// in Tab order), their descriptions, what lies at a point, moves between
// them, the focus and the default action (by the click's path); the
// events a window raises (focus, state, reorder, throttled name and value
// changes); and the keys: Tab order, Escape.
#include "ToolkitFixture.h"
#include "ui/toolkit/access/AccessibleView.h"
#include "ui/toolkit/access/EventThrottle.h"
#include "ui/toolkit/controls/CComboUI.h"
#include "ui/toolkit/controls/CProgressUI.h"
#include "ui/toolkit/controls/Containers.h"
#include "ui/toolkit/window/ControlOperations.h"
#include "ui/toolkit/window/Messages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace toolkit {
namespace {

using ::testing::ElementsAre;
using test::LoadXml;
using test::RecordingWindow;
using Record = host::HeadlessHost::AccessibleEventRecord;
namespace state = access::state;

// Everything a reader is shown, and what it is not: a picture without a
// name, a hidden page, a disabled button, a combo's items.
constexpr const char* kSkin = R"(<Window size="300,260" caption="0,0,0,30">
  <Font id="0" name="DejaVu Sans" size="12" default="true"/>
  <VerticalLayout>
    <HorizontalLayout height="30">
      <Label name="title" text="Title"/>
      <Button name="closebtn" width="30" accname="Close"/>
    </HorizontalLayout>
    <Label name="picture" height="16"/>
    <TabLayout name="pages" height="160">
      <VerticalLayout name="page0">
        <Edit name="field" height="20" accname="Folder" text="C:\Folder"/>
        <CheckBox name="check" height="20" text="Shortcut" selected="true"/>
        <Option name="a" group="g" height="20" text="A"/>
        <Option name="b" group="g" height="20" text="B" selected="true"/>
        <Button name="go" height="20" text="Go" taborder="1"/>
        <Button name="off" height="20" text="Off" enabled="false"/>
        <Combo name="list" height="20" accname="Language" selectedid="1">
          <ListLabelElement text="One"/><ListLabelElement text="Two"/>
        </Combo>
      </VerticalLayout>
      <VerticalLayout name="page1">
        <Label name="status" height="20" text="Working"/>
        <Progress name="bar" height="8" accname="Progress"/>
      </VerticalLayout>
    </TabLayout>
    <Button name="more" height="20" text="More" accrole="link"/>
  </VerticalLayout>
</Window>)";

struct Fixture {
    Fixture() {
        EXPECT_TRUE(LoadXml(window, kSkin));
        host.Render();
    }
    int32_t Id(std::wstring_view name) { return window.AccessibleIdOf(*window.FindControl(name)); }
    access::Description Describe(std::wstring_view name) {
        access::Description description;
        EXPECT_EQ(view.Describe(Id(name), description), access::Lookup::kFound) << Utils::WideToUtf8(name);
        return description;
    }
    std::vector<std::wstring> ChildNames() {
        std::vector<std::wstring> names;
        for (const int32_t id : view.Children()) names.push_back(window.ControlOfAccessibleId(id)->GetName());
        return names;
    }

    RecordingWindow window;
    host::HeadlessHost host{window};
    access::AccessibleView view{window};
};

TEST(AccessibleView, ChildrenAreTheShownControlsWithARoleInTabOrder) {
    Fixture f;
    EXPECT_THAT(f.ChildNames(),
                ElementsAre(L"go", L"title", L"closebtn", L"field", L"check", L"a", L"b", L"off", L"list", L"more"));
    ASSERT_TRUE(ShowTabPage(f.window.FindControl(L"pages"), 1, false));
    f.host.Render();
    EXPECT_THAT(f.ChildNames(), ElementsAre(L"title", L"closebtn", L"status", L"bar", L"more"));
}

TEST(AccessibleView, DescribesEachKindOfControl) {
    Fixture f;
    f.window.SetFocus(f.window.FindControl(L"go"));
    struct Case {
        const wchar_t* control;
        access::Role role;
        const wchar_t* name;
        uint32_t states;
        const wchar_t* value;
        access::Action action;
    };
    const Case cases[] = {
        {L"title", access::Role::kStaticText, L"Title", 0, L"", access::Action::kNone},
        {L"closebtn", access::Role::kPushButton, L"Close", state::kFocusable, L"", access::Action::kPress},
        {L"field", access::Role::kEditableText, L"Folder", state::kFocusable, L"C:\\Folder", access::Action::kNone},
        {L"check", access::Role::kCheckBox, L"Shortcut", state::kFocusable | state::kChecked, L"",
         access::Action::kUncheck},
        {L"a", access::Role::kRadioButton, L"A", state::kFocusable, L"", access::Action::kCheck},
        {L"b", access::Role::kRadioButton, L"B", state::kFocusable | state::kChecked, L"", access::Action::kCheck},
        {L"go", access::Role::kPushButton, L"Go", state::kFocusable | state::kFocused, L"", access::Action::kPress},
        {L"off", access::Role::kPushButton, L"Off", state::kUnavailable, L"", access::Action::kNone},
        {L"list", access::Role::kComboBox, L"Language", state::kFocusable | state::kCollapsed | state::kHasPopup,
         L"Two", access::Action::kOpen},
        {L"more", access::Role::kLink, L"More", state::kFocusable | state::kLinked, L"", access::Action::kJump},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utils::WideToUtf8(c.control));
        const access::Description d = f.Describe(c.control);
        EXPECT_EQ(d.role, c.role);
        EXPECT_EQ(d.name, c.name);
        EXPECT_EQ(d.states, c.states);
        EXPECT_EQ(d.value, c.value);
        EXPECT_EQ(d.action, c.action);
        EXPECT_EQ(d.location, f.window.FindControl(c.control)->GetPos());
    }
    // The progress bar on the hidden page: invisible, nowhere; its value a
    // percentage.
    SetProgressValue(f.window.FindControl(L"bar"), 42);
    const access::Description bar = f.Describe(L"bar");
    EXPECT_EQ(bar.role, access::Role::kProgressBar);
    EXPECT_EQ(bar.value, L"42%");
    EXPECT_EQ(bar.states, state::kReadOnly | state::kInvisible);
    EXPECT_TRUE(bar.location.IsEmpty());
    // The window itself.
    access::Description self;
    ASSERT_EQ(f.view.Describe(access::kSelf, self), access::Lookup::kFound);
    EXPECT_EQ(self.role, access::Role::kClient);
    EXPECT_EQ(self.location, (Rect{0, 0, 300, 260}));
}

TEST(AccessibleView, IdsStayForTheWindowsLifeAndAGoneControlsIdSaysSo) {
    Fixture f;
    const int32_t go = f.Id(L"go");
    EXPECT_EQ(f.Id(L"go"), go);
    access::Description d;
    EXPECT_EQ(f.view.Describe(go + 1000, d), access::Lookup::kUnknown);
    EXPECT_EQ(f.view.Describe(-1, d), access::Lookup::kUnknown);
    // The tree built again: every control of the old one is gone, and the
    // new ones get new ids.
    ASSERT_TRUE(LoadXml(f.window, kSkin));
    EXPECT_EQ(f.view.Describe(go, d), access::Lookup::kGone);
    EXPECT_EQ(f.view.DoDefaultAction(go), access::Lookup::kGone);
    EXPECT_EQ(f.view.TakeFocus(go), access::Lookup::kGone);
    EXPECT_NE(f.Id(L"go"), go);
}

TEST(AccessibleView, HitTestAndNavigation) {
    Fixture f;
    const Rect go = f.window.FindControl(L"go")->GetPos();
    EXPECT_EQ(f.view.HitTest(Point{go.left + 2, go.top + 2}), f.Id(L"go"));
    // The combo's items are part of it.
    const Rect list = f.window.FindControl(L"list")->GetPos();
    EXPECT_EQ(f.view.HitTest(Point{list.left + 2, list.top + 2}), f.Id(L"list"));
    // On the window but on nothing read (the picture), and outside it.
    const Rect picture = f.window.FindControl(L"picture")->GetPos();
    EXPECT_EQ(f.view.HitTest(Point{picture.left + 2, picture.top + 2}), access::kSelf);
    EXPECT_EQ(f.view.HitTest(Point{300, 10}), std::nullopt);

    using access::Direction;
    EXPECT_EQ(f.view.Navigate(access::kSelf, Direction::kFirstChild), f.Id(L"go"));
    EXPECT_EQ(f.view.Navigate(access::kSelf, Direction::kLastChild), f.Id(L"more"));
    EXPECT_EQ(f.view.Navigate(f.Id(L"go"), Direction::kNext), f.Id(L"title"));
    EXPECT_EQ(f.view.Navigate(f.Id(L"go"), Direction::kPrevious), std::nullopt);
    EXPECT_EQ(f.view.Navigate(f.Id(L"more"), Direction::kNext), std::nullopt);
    EXPECT_EQ(f.view.Navigate(f.Id(L"go"), Direction::kFirstChild), std::nullopt);
    // Beside: the nearest centre that way.
    EXPECT_EQ(f.view.Navigate(f.Id(L"title"), Direction::kRight), f.Id(L"closebtn"));
    EXPECT_EQ(f.view.Navigate(f.Id(L"check"), Direction::kDown), f.Id(L"a"));
    EXPECT_EQ(f.view.Navigate(f.Id(L"field"), Direction::kUp), f.Id(L"title"));
    EXPECT_EQ(f.view.Navigate(f.Id(L"closebtn"), Direction::kRight), std::nullopt);


}

TEST(AccessibleView, TheDefaultActionTakesTheClickPathLater) {
    Fixture f;
    bool took = false;
    ASSERT_EQ(f.view.DoDefaultAction(f.Id(L"go"), &took), access::Lookup::kFound);
    EXPECT_TRUE(took);
    // The reader's call returned before anything happened.
    EXPECT_TRUE(f.window.seen.empty());
    f.host.Pump();
    EXPECT_THAT(f.window.seen, ElementsAre(L"click:go:0:0"));

    f.window.seen.clear();
    ASSERT_EQ(f.view.DoDefaultAction(f.Id(L"check"), &took), access::Lookup::kFound);
    f.host.Pump();
    EXPECT_THAT(f.window.seen, ElementsAre(L"click:check:0:0", L"selectchanged:check:0:0"));
    EXPECT_EQ(f.Describe(L"check").action, access::Action::kCheck);

    // No action: a disabled button, a label.
    f.window.seen.clear();
    EXPECT_EQ(f.view.DoDefaultAction(f.Id(L"off"), &took), access::Lookup::kFound);
    EXPECT_FALSE(took);
    EXPECT_EQ(f.view.DoDefaultAction(f.Id(L"title"), &took), access::Lookup::kFound);
    EXPECT_FALSE(took);
    // A button disabled between the call and its turn does nothing.
    ASSERT_EQ(f.view.DoDefaultAction(f.Id(L"more"), &took), access::Lookup::kFound);
    EnableControl(f.window.FindControl(L"more"), false);
    f.host.Pump();
    EXPECT_TRUE(f.window.seen.empty());

    // The combo's action opens its list, and again closes it.
    auto* list = FindControl<CComboUI>(f.window, L"list");
    ASSERT_EQ(f.view.DoDefaultAction(f.Id(L"list"), &took), access::Lookup::kFound);
    f.host.Pump();
    EXPECT_TRUE(list->IsListOpen());
    EXPECT_EQ(f.Describe(L"list").states & (state::kExpanded | state::kFocused), state::kExpanded | state::kFocused);
    EXPECT_EQ(f.Describe(L"list").action, access::Action::kClose);
    f.view.DoDefaultAction(f.Id(L"list"));
    f.host.Pump();
    EXPECT_FALSE(list->IsListOpen());
}

TEST(AccessibleView, TakingTheFocus) {
    Fixture f;
    bool took = false;
    EXPECT_EQ(f.view.TakeFocus(f.Id(L"field"), &took), access::Lookup::kFound);
    EXPECT_TRUE(took);
    EXPECT_EQ(f.window.GetFocus(), f.window.FindControl(L"field"));
    EXPECT_EQ(f.view.Focused(), f.Id(L"field"));
    for (const wchar_t* cannot : {L"title", L"off"}) {
        EXPECT_EQ(f.view.TakeFocus(f.Id(cannot), &took), access::Lookup::kFound);
        EXPECT_FALSE(took) << Utils::WideToUtf8(cannot);
    }
    EXPECT_EQ(f.window.GetFocus(), f.window.FindControl(L"field"));
    f.window.SetFocus(nullptr);
    EXPECT_EQ(f.view.Focused(), access::kSelf);
}

TEST(AccessibleView, TheOpenListReadsAsAListOfItsItems) {
    Fixture f;
    auto* combo = FindControl<CComboUI>(f.window, L"list");
    f.window.SetFocus(combo);
    ASSERT_TRUE(combo->OpenList());
    access::IAccessibleTree& list = combo->ListAccessible();
    access::Description d;
    ASSERT_EQ(list.Describe(access::kSelf, d), access::Lookup::kFound);
    EXPECT_EQ(d.role, access::Role::kList);
    EXPECT_EQ(d.name, L"Language");
    EXPECT_THAT(list.Children(), ElementsAre(1, 2));
    // The current item is highlighted: focused and selected.
    EXPECT_EQ(list.Focused(), 2);
    ASSERT_EQ(list.Describe(2, d), access::Lookup::kFound);
    EXPECT_EQ(d.role, access::Role::kListItem);
    EXPECT_EQ(d.name, L"Two");
    EXPECT_EQ(d.states, state::kSelectable | state::kFocusable | state::kSelected | state::kFocused);
    EXPECT_EQ(list.Describe(3, d), access::Lookup::kUnknown);
    // The keys move the highlight, and with it the list's focus.
    f.host.PressKey(kVkUp);
    EXPECT_EQ(list.Focused(), 1);
    // Rows in pop-up coordinates, and what lies there.
    ASSERT_EQ(list.Describe(2, d), access::Lookup::kFound);
    EXPECT_EQ(list.HitTest(Point{d.location.left + 1, d.location.top + 1}), 2);
    EXPECT_EQ(list.Navigate(1, access::Direction::kNext), 2);
    EXPECT_EQ(list.Navigate(2, access::Direction::kNext), std::nullopt);
    // The focus taken highlights; nothing is chosen but by the keys or a
    // click.
    bool took = false;
    EXPECT_EQ(list.TakeFocus(2, &took), access::Lookup::kFound);
    EXPECT_TRUE(took);
    EXPECT_EQ(combo->List().HotRow(), 1);
    EXPECT_EQ(list.DoDefaultAction(2, &took), access::Lookup::kFound);
    EXPECT_FALSE(took);
    EXPECT_TRUE(combo->IsListOpen());
    f.host.PressKey(kVkReturn);
    EXPECT_FALSE(combo->IsListOpen());
    EXPECT_EQ(combo->GetCurSel(), 1);
}

TEST(AccessibleEvents, FocusStateAndReorderReachTheHost) {
    Fixture f;
    // Tab starts at the skin's first stop.
    f.host.PressKey(kVkTab);
    f.host.PressKey(kVkTab);
    f.host.PressKey(kVkTab);
    f.host.PressKey(kVkSpace);  // on the field: nothing
    f.host.PressKey(kVkTab);
    f.host.PressKey(kVkSpace);  // the check box
    ASSERT_TRUE(ShowTabPage(f.window.FindControl(L"pages"), 1, false));
    using access::Event;
    EXPECT_THAT(f.host.AccessibleEvents(),
                ElementsAre(Record{Event::kFocus, f.Id(L"go")}, Record{Event::kFocus, f.Id(L"closebtn")},
                            Record{Event::kFocus, f.Id(L"field")}, Record{Event::kFocus, f.Id(L"check")},
                            Record{Event::kStateChange, f.Id(L"check")}, Record{Event::kReorder, access::kSelf}));
    // Shown and hidden controls are told.
    f.host.ClearAccessibleEvents();
    ShowControl(f.window.FindControl(L"status"), false);
    ShowControl(f.window.FindControl(L"status"), true);
    EXPECT_THAT(f.host.AccessibleEvents(),
                ElementsAre(Record{Event::kHide, f.Id(L"status")}, Record{Event::kShow, f.Id(L"status")}));
}

TEST(AccessibleEvents, NameAndValueChangesComeAFewTimesASecondAndTheLastOneAlways) {
    Fixture f;
    ASSERT_TRUE(ShowTabPage(f.window.FindControl(L"pages"), 1, false));
    f.host.ClearAccessibleEvents();
    using access::Event;
    CControlUI* bar = f.window.FindControl(L"bar");
    CControlUI* status = f.window.FindControl(L"status");
    // A download's worth of progress within 100 ms: the first change is
    // told at once, the rest wait.
    for (int percent = 1; percent <= 50; ++percent) {
        SetProgressValue(bar, percent);
        WriteControlText(status, L"Working " + std::to_wstring(percent) + L"%");
        f.host.Advance(2);
    }
    EXPECT_THAT(f.host.AccessibleEvents(),
                ElementsAre(Record{Event::kValueChange, f.Id(L"bar")}, Record{Event::kNameChange, f.Id(L"status")}));
    // Once the interval has passed the last ones are told, once each.
    f.host.Advance(kAccessibleChangeIntervalMs);
    EXPECT_EQ(f.host.AccessibleEvents().size(), 4u);
    f.host.Advance(5 * kAccessibleChangeIntervalMs);
    EXPECT_EQ(f.host.AccessibleEvents().size(), 4u);
    // Nothing waits: the flush timer rests.
    EXPECT_EQ(f.host.RunningTimers(), 0u);
    // The edit field's text is its value.
    ASSERT_TRUE(ShowTabPage(f.window.FindControl(L"pages"), 0, false));
    f.host.ClearAccessibleEvents();
    WriteControlText(f.window.FindControl(L"field"), L"D:\\");
    EXPECT_THAT(f.host.AccessibleEvents(), ElementsAre(Record{Event::kValueChange, f.Id(L"field")}));
}

TEST(Keyboard, TabVisitsTheSkinsFirstStopFirstThenTheTreesOrder) {
    Fixture f;
    std::vector<std::wstring> visited;
    for (int i = 0; i < 9; ++i) {
        f.host.PressKey(kVkTab);
        visited.push_back(f.window.GetFocus()->GetName());
    }
    EXPECT_THAT(visited, ElementsAre(L"go", L"closebtn", L"field", L"check", L"a", L"b", L"list", L"more", L"go"));
    f.host.PressKey(kVkTab, true);
    EXPECT_EQ(f.window.GetFocus()->GetName(), L"more");
    EXPECT_TRUE(f.window.ShowsFocusCues());
    // A page's first stop, or the window's when the page has none.
    EXPECT_TRUE(f.window.FocusFirst(f.window.FindControl(L"page0")));
    EXPECT_EQ(f.window.GetFocus()->GetName(), L"go");
    ASSERT_TRUE(ShowTabPage(f.window.FindControl(L"pages"), 1, false));
    EXPECT_TRUE(f.window.FocusFirst(f.window.FindControl(L"page1")));
    EXPECT_EQ(f.window.GetFocus()->GetName(), L"closebtn");
}

TEST(Keyboard, EscapeOnlyClosesAnOpenList) {
    Fixture f;
    // The window does not close, and nothing hears of it.
    f.window.SetFocus(f.window.FindControl(L"closebtn"));
    f.host.PressKey(kVkEscape);
    EXPECT_FALSE(f.host.Closed());
    EXPECT_TRUE(f.window.seen.empty());
    auto* list = FindControl<CComboUI>(f.window, L"list");
    f.window.SetFocus(list);
    ASSERT_TRUE(list->OpenList());
    f.host.PressKey(kVkEscape);
    EXPECT_FALSE(list->IsListOpen());
    EXPECT_EQ(list->GetCurSel(), 1);
    f.host.PressKey(kVkEscape);
    EXPECT_FALSE(f.host.Closed());
    EXPECT_TRUE(f.window.seen.empty());
}

TEST(EventThrottle, KeepsEachKeyToOneEventAnIntervalAndTheLastOneComes) {
    access::EventThrottle throttle(100);
    struct Step {
        uint32_t now;
        uint64_t key;
        bool goesOut;
    };
    const Step steps[] = {
        {1000, 1, true},  {1010, 1, false}, {1050, 1, false}, {1060, 2, true},
        {1100, 1, true},  {1150, 2, false}, {1199, 1, false},
    };
    for (const Step& step : steps) EXPECT_EQ(throttle.Offer(step.key, step.now), step.goesOut) << step.now;
    EXPECT_EQ(throttle.NextDue(1199), 0u);  // key 2 waits since 1060 + 100
    EXPECT_THAT(throttle.TakeDue(1199), ElementsAre(2u));
    EXPECT_EQ(throttle.NextDue(1199), 1u);
    EXPECT_TRUE(throttle.TakeDue(1199).empty());
    EXPECT_THAT(throttle.TakeDue(1200), ElementsAre(1u));
    EXPECT_EQ(throttle.NextDue(1200), std::nullopt);
    // The tick count wraps.
    access::EventThrottle wrapping(100);
    EXPECT_TRUE(wrapping.Offer(7, 0xFFFFFFF0u));
    EXPECT_FALSE(wrapping.Offer(7, 0x10u));
    EXPECT_TRUE(wrapping.Offer(7, 0x60u));
}

}  // namespace
}  // namespace toolkit
