// A window as a user meets it, on the headless host: hover and press,
// clicks and their notifications, disabled controls, check boxes, the
// keyboard, the edit field, tab pages, timers, queued notifications, the
// caption buttons and the drag band.
#include "ModalResponderGuard.h"
#include "ToolkitFixture.h"
#include "ui/toolkit/controls/CButtonUI.h"
#include "ui/toolkit/controls/CEditUI.h"
#include "ui/toolkit/controls/Containers.h"
#include "ui/toolkit/window/ControlOperations.h"
#include "ui/toolkit/window/Messages.h"

#include <gmock/gmock.h>

namespace toolkit {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test::FullSkin;
using test::LoadXml;
using test::RecordingWindow;

// The division truncates, so for odd sizes the point leans left or up by one. The position is only
// meaningful after a layout pass, which FullSkin's constructor and the explicit Render calls
// provide.
Point Centre(const CControlUI* control) {
    const Rect& r = control->GetPos();
    return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Hot follows the pointer and pushed follows the press. A click is raised only when both the press
// and the release land on the control.
TEST(WindowInput, HoverPressAndClick) {
    FullSkin skin;
    auto* go = static_cast<CButtonUI*>(skin[L"go"]);
    host::HeadlessHost& host = *skin.host;
    ASSERT_TRUE(host.MoveTo(L"go"));
    EXPECT_TRUE(go->IsHot());
    host.PressAt(Centre(go));
    EXPECT_TRUE(go->IsPushed());
    // Dragged off and released elsewhere: no click.
    host.MoveTo(Point{1, 100});
    host.ReleaseAt(Point{1, 100});
    EXPECT_FALSE(go->IsPushed());
    EXPECT_FALSE(go->IsHot());
    EXPECT_THAT(skin.window.seen, IsEmpty());
    ASSERT_TRUE(host.Click(L"go"));
    // The recorded form is type:sender:wParam:lParam, as RecordingWindow builds it.
    EXPECT_THAT(skin.window.seen, ElementsAre(L"click:go:0:0"));
    host.LeaveWindow();
    EXPECT_FALSE(go->IsHot());
}

// Click still reports true, yet the disabled button neither becomes hot nor notifies. Re-enabling
// it restores both.
TEST(WindowInput, ADisabledControlIgnoresTheMouse) {
    FullSkin skin;
    EnableControl(skin[L"go"], false);
    ASSERT_TRUE(skin.host->Click(L"go"));
    EXPECT_FALSE(static_cast<CButtonUI*>(skin[L"go"])->IsHot());
    EXPECT_THAT(skin.window.seen, IsEmpty());
    EnableControl(skin[L"go"], true);
    ASSERT_TRUE(skin.host->Click(L"go"));
    EXPECT_THAT(skin.window.seen, ElementsAre(L"click:go:0:0"));
}

// "agree" starts checked. Each click flips its state and records click, then selectchanged, in
// that order.
TEST(WindowInput, CheckBoxesToggleWithClickThenSelectChanged) {
    FullSkin skin;
    ASSERT_TRUE(skin.host->Click(L"agree"));
    EXPECT_FALSE(IsChecked(skin[L"agree"]));
    ASSERT_TRUE(skin.host->Click(L"agree"));
    EXPECT_TRUE(IsChecked(skin[L"agree"]));
    EXPECT_THAT(skin.window.seen, ElementsAre(L"click:agree:0:0", L"selectchanged:agree:0:0", L"click:agree:0:0",
                                              L"selectchanged:agree:0:0"));
}

TEST(WindowInput, TabMovesTheFocusAndSpacePresses) {
    FullSkin skin;
    host::HeadlessHost& host = *skin.host;
    // The focus order: visible, enabled buttons, check boxes and the edit
    // field, in the tree's order; the hidden page's controls are left out.
    std::vector<std::wstring> order;
    // Seven Tab presses visit the six focusable controls and wrap around to "minbtn".
    for (int i = 0; i < 7; ++i) {
        host.PressKey(kVkTab);
        order.push_back(ControlName(skin.window.GetFocus()));
    }
    EXPECT_THAT(order, ElementsAre(L"minbtn", L"closebtn", L"agree", L"link", L"dir", L"go", L"minbtn"));
    // The second argument true steps backwards: from "minbtn" back to "go".
    host.PressKey(kVkTab, true);
    EXPECT_EQ(ControlName(skin.window.GetFocus()), L"go");
    EXPECT_TRUE(skin.window.ShowsFocusCues());

    // With "dir" disabled, a backward Tab from "go" skips it and lands on "link".
    EnableControl(skin[L"dir"], false);
    host.PressKey(kVkTab, true);
    EXPECT_EQ(ControlName(skin.window.GetFocus()), L"link");

    // Space on the focused "link" clicks it. Focus then moves to "agree", and Space unchecks it.
    host.PressKey(kVkSpace);
    FocusControl(skin[L"agree"]);
    host.PressKey(kVkSpace);
    // Return adds nothing and does not close the window.
    host.PressKey(kVkReturn);  // no default action
    EXPECT_THAT(skin.window.seen, ElementsAre(L"click:link:0:0", L"selectchanged:link:0:0", L"click:agree:0:0",
                                              L"selectchanged:agree:0:0"));
    EXPECT_FALSE(IsChecked(skin[L"agree"]));
    EXPECT_FALSE(host.Closed());

    // Hiding the focused control takes the focus away.
    ShowControl(skin[L"agree"], false);
    EXPECT_EQ(skin.window.GetFocus(), nullptr);
}

// Clicking the edit gives it the focus. End puts the caret after "C:\Apps" so that typing appends.
TEST(WindowInput, TheEditFieldTakesTypedText) {
    FullSkin skin;
    auto* dir = static_cast<CEditUI*>(skin[L"dir"]);
    ASSERT_TRUE(skin.host->Click(L"dir"));
    EXPECT_EQ(skin.window.GetFocus(), dir);
    skin.host->PressKey(kVkEnd);
    skin.host->Type(L"\\新建");
    EXPECT_EQ(ReadControlText(dir), L"C:\\Apps\\新建");
    skin.host->PressKey(kVkHome);
    // Home then Delete removes the "C", and "D" is inserted in its place.
    skin.host->PressKey(kVkDelete);
    skin.host->Type(L"D");
    skin.host->PressKey(kVkEnd);
    // Two backspaces at the end remove the two Chinese characters, leaving 8 characters with the
    // caret after them.
    skin.host->Type(L"\b\b");
    EXPECT_EQ(ReadControlText(dir), L"D:\\Apps\\");
    EXPECT_EQ(dir->GetCaret(), 8u);
    // Control characters are not text.
    skin.host->Type(L"\t\x01");
    EXPECT_EQ(ReadControlText(dir), L"D:\\Apps\\");
    // The length limit holds for typing and for text set from code.
    WriteControlText(dir, std::wstring(300, L'x'));
    EXPECT_EQ(ReadControlText(dir).size(), static_cast<size_t>(kDefaultEditMaxChars));
    skin.host->Type(L"y");
    EXPECT_EQ(ReadControlText(dir).size(), static_cast<size_t>(kDefaultEditMaxChars));
}

// There are two pages, so only 0 and 1 are accepted. Selecting the current page returns true but
// records nothing.
TEST(TabPages, ShowTabPageRefusesOutOfRangeAndRaisesNothingForTheCurrentPage) {
    FullSkin skin;
    CControlUI* pages = skin[L"pages"];
    EXPECT_FALSE(ShowTabPage(pages, 2, true));
    EXPECT_FALSE(ShowTabPage(pages, -1, true));
    EXPECT_TRUE(ShowTabPage(pages, 0, true));
    EXPECT_THAT(skin.window.seen, IsEmpty());
    // Switching to page 1 raises tabselect with wParam 1 and moves the focus to "page1".
    EXPECT_TRUE(ShowTabPage(pages, 1, true));
    EXPECT_THAT(skin.window.seen, ElementsAre(L"tabselect:pages:1:0"));
    EXPECT_FALSE(skin[L"page0"]->IsVisible());
    EXPECT_TRUE(skin[L"bar"]->IsVisibleOnScreen());
    EXPECT_EQ(skin.window.GetFocus(), skin[L"page1"]);
    // With false as the third argument, the switch back to page 0 records nothing new.
    EXPECT_TRUE(ShowTabPage(pages, 0, false));
    EXPECT_THAT(skin.window.seen, ElementsAre(L"tabselect:pages:1:0"));
    // Controls that are not tab layouts, and null, are refused.
    EXPECT_FALSE(ShowTabPage(skin[L"go"], 0, true));  // not a tab layout
    EXPECT_FALSE(ShowTabPage(nullptr, 0, true));
}

// Buttons are recognised by name. minbtn, maxbtn and restorebtn issue system commands in click
// order, and "other" issues none.
TEST(CaptionButtons, CloseMinimiseMaximiseRestore) {
    RecordingWindow window;
    ASSERT_TRUE(LoadXml(window, R"(<Window size="200,30"><HorizontalLayout>
        <Button name="closebtn"/><Button name="minbtn"/><Button name="maxbtn"/><Button name="restorebtn"/><Button name="other"/>
        </HorizontalLayout></Window>)"));
    host::HeadlessHost host(window);
    for (const wchar_t* name : {L"minbtn", L"maxbtn", L"restorebtn", L"other"}) ASSERT_TRUE(host.Click(name));
    EXPECT_THAT(host.SystemCommands(), ElementsAre(kScMinimize, kScMaximize, kScRestore));
    EXPECT_FALSE(host.Closed());
    // closebtn closes the window with result 1.
    ASSERT_TRUE(host.Click(L"closebtn"));
    EXPECT_TRUE(host.Closed());
    EXPECT_EQ(host.CloseResult(), 1);
}

TEST(HitTest, TheCaptionBandDragsExceptOverButtonsOptionsAndTexts) {
    RecordingWindow window;
    // caption="10,0,20,35" makes the band the top 35 rows, minus 10 columns on the left and 20 on
    // the right.
    ASSERT_TRUE(LoadXml(window, R"(<Window size="200,100" caption="10,0,20,35"><VerticalLayout name="root">
        <HorizontalLayout height="35">
          <Label name="label" width="40" text="title"/><Button name="button" width="30"/><Option name="option" width="30"/>
          <Text name="text" width="30"/><CheckBox name="check" width="20"/><Control name="plain"/>
        </HorizontalLayout><Control name="body"/></VerticalLayout></Window>)"));
    host::HeadlessHost host(window);
    host.Render();
    struct Case {
        const wchar_t* control;
        int expected;
    };
    // Labels, check boxes and plain controls in the band drag the window. Buttons, Options and
    // Text controls take the click. "body" lies below the band.
    const Case cases[] = {
        {L"label", kHtCaption}, {L"button", kHtClient}, {L"option", kHtClient}, {L"text", kHtClient},
        {L"check", kHtCaption}, {L"plain", kHtCaption}, {L"body", kHtClient},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window.HitTest(Centre(window.FindControl(c.control))), c.expected) << Utils::WideToUtf8(c.control);
    // The band is narrowed by the caption margins.
    EXPECT_EQ(window.HitTest(Point{5, 10}), kHtClient);
    EXPECT_EQ(window.HitTest(Point{185, 10}), kHtClient);
    EXPECT_EQ(window.HitTest(Point{175, 34}), kHtCaption);
    EXPECT_EQ(window.HitTest(Point{175, 35}), kHtClient);
}

TEST(HitTest, SizeBoxMarginsGiveBordersUnlessMaximised) {
    RecordingWindow window;
    // sizebox gives 4-pixel borders on each side. x=98 is within 4 of the right edge at 100.
    ASSERT_TRUE(LoadXml(window, R"(<Window size="100,100" sizebox="4,4,4,4" caption="0,0,0,30"><Control/></Window>)"));
    host::HeadlessHost host(window);
    host.Render();
    EXPECT_EQ(window.HitTest(Point{1, 1}), kHtTopLeft);
    EXPECT_EQ(window.HitTest(Point{98, 50}), kHtRight);
    EXPECT_EQ(window.HitTest(Point{50, 99}), kHtBottom);
    EXPECT_EQ(window.HitTest(Point{50, 10}), kHtCaption);
    // When maximised, the borders are off, and the corner point falls inside the 30-row caption
    // band.
    host.SetMaximized(true);
    EXPECT_EQ(window.HitTest(Point{1, 1}), kHtCaption);
}

// Queued notifications are recorded only when the host pumps, in the order they were sent. The
// repeated "install" send is not delivered a second time.
TEST(Notifications, QueuedOnesWaitForTheHostAndKeepTheirOrder) {
    FullSkin skin;
    Notification record;
    record.type = L"checknet";
    record.sender = skin[L"go"];
    record.wParam = 7;
    SendNotification(skin.window, record, true, true);
    record.type = L"install";
    SendNotification(skin.window, record, true, true);
    SendNotification(skin.window, record, true, false);  // already queued: not again
    EXPECT_THAT(skin.window.seen, IsEmpty());
    skin.host->Pump();
    EXPECT_THAT(skin.window.seen, ElementsAre(L"checknet:go:7:0", L"install:go:7:0"));
    record.type = L"now";
    // With the third argument false, the notification is delivered at once, without a pump.
    SendNotification(skin.window, record, false, true);
    EXPECT_EQ(skin.window.seen.back(), L"now:go:7:0");
}

// Timer ticks are counted in timerNotifications, not in seen.
TEST(ControlTimers, TicksArriveAsNotificationsThenAtTheControl) {
    RecordingWindow window;
    ASSERT_TRUE(LoadXml(window, R"(<Window size="10,10"><Control name="c"/></Window>)"));
    host::HeadlessHost host(window);
    CControlUI* c = window.FindControl(L"c");
    ASSERT_TRUE(SetControlTimer(window, c, 5, 100));
    // Id 5 fires every 100 ms, so 350 ms yields ticks at 100, 200 and 300: three in all.
    host.Advance(350);
    EXPECT_EQ(window.timerNotifications, 3);
    // Setting it again restarts the interval.
    ASSERT_TRUE(SetControlTimer(window, c, 5, 100));
    host.Advance(99);
    EXPECT_EQ(window.timerNotifications, 3);
    host.Advance(1);
    EXPECT_EQ(window.timerNotifications, 4);
    KillControlTimer(window, c, 5);
    host.Advance(1000);
    EXPECT_EQ(window.timerNotifications, 4);
    // A null control is refused.
    EXPECT_FALSE(SetControlTimer(window, nullptr, 5, 100));
}

TEST(ButtonLook, TheMisspelledHotBorderColourLeavesTheBorderAlone) {
    FullSkin skin;
    CControlUI* go = skin[L"go"];
    const Rect r = go->GetPos();
    // The border's middle on the left edge.
    const Point edge{r.left, (r.top + r.bottom) / 2};
    const uint32_t normal = skin.host->Render().At(edge.x, edge.y);
    ASSERT_TRUE(skin.host->MoveTo(L"go"));
    const uint32_t hot = skin.host->Render().At(edge.x, edge.y);
    skin.host->PressAt(Centre(go));
    const uint32_t pushed = skin.host->Render().At(edge.x, edge.y);
    EXPECT_EQ(normal, 0xFF123456u);
    EXPECT_EQ(hot, normal);
    EXPECT_EQ(pushed, normal);
    // The background does change with the state.
    EXPECT_EQ(skin.host->Render().At(r.left + 10, r.top + 4), 0xFF1C55B8u);
}

TEST(ButtonLook, ADisabledButtonWithoutItsImageShowsNone) {
    FullSkin skin;
    CControlUI* min = skin[L"minbtn"];
    const Point p = Centre(min);
    // Without a disabled image, the pixel at the centre shows what is painted beneath the button.
    EXPECT_EQ(skin.host->Render().At(p.x, p.y), 0xFF2D6CDFu);  // normal image
    EnableControl(min, false);
    // The disabled image is not in the skin: the title bar shows through.
    EXPECT_EQ(skin.host->Render().At(p.x, p.y), 0xFF204A9Cu);
    EnableControl(min, true);
    ASSERT_TRUE(skin.host->MoveTo(L"minbtn"));
    EXPECT_EQ(skin.host->Render().At(p.x, p.y), 0xFF4A84F0u);  // hot image
}

TEST(Labels, CenterValignStillCentresVertically) {
    RecordingWindow window;
    // Three labels 50 rows high differ only in valign.
    ASSERT_TRUE(LoadXml(window, R"(<Window size="100,150"><VerticalLayout>
        <Label name="center" valign="center" text="中" height="50"/>
        <Label name="top" valign="top" text="中" height="50"/>
        <Label name="bottom" valign="bottom" text="中" height="50"/></VerticalLayout></Window>)"));
    host::HeadlessHost host(window);
    const Bitmap& picture = host.Render();
    // The rows that hold ink, per label.
    auto inkRows = [&](const wchar_t* name) {
        const Rect r = window.FindControl(name)->GetPos();
        int first = -1, last = -1;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                if (picture.At(x, y) >> 24) {
                    if (first < 0) first = y - r.top;
                    last = y - r.top;
                    break;
                }
            }
        }
        return std::pair{first, last};
    };
    const auto [top, topEnd] = inkRows(L"top");
    const auto [centre, centreEnd] = inkRows(L"center");
    const auto [bottom, bottomEnd] = inkRows(L"bottom");
    ASSERT_GE(top, 0);
    EXPECT_LT(top, centre);
    EXPECT_LT(centre, bottom);
    // Centred: about as much room above the ink as below it.
    EXPECT_NEAR(centre, 50 - 1 - centreEnd, 4);
}

}  // namespace
}  // namespace toolkit

namespace toolkit {
namespace {

// A modal run ends with the result of the close its responder caused; a
// responder that leaves the window open ends the run at once with -1
// instead of waiting for ever.
TEST(ModalRun, TheResponderAnswersTheDialog) {
    // Clicking closebtn ends the run with the close result, 1. A click on "other", or no click at
    // all, leaves the window open, and the run returns -1.
    struct Case {
        const wchar_t* clicked;
        int result;
    };
    const Case cases[] = {{L"closebtn", 1}, {L"other", -1}, {nullptr, -1}};
    for (const Case& c : cases) {
        test::RecordingWindow dialog;
        host::HeadlessHost host(dialog);
        ASSERT_TRUE(test::LoadXml(dialog, R"(<Window size="100,40"><HorizontalLayout>
            <Button name="closebtn"/><Button name="other"/></HorizontalLayout></Window>)"));
        // The responder is called with the host that runs the modal loop. It lives until the end
        // of the loop body, so each case gets its own.
        const test::ModalResponderGuard responder([&](host::HeadlessHost& running) {
            if (c.clicked) {
                EXPECT_TRUE(running.Click(c.clicked));
            }
        });
        EXPECT_EQ(dialog.RunModal(), c.result) << (c.clicked ? Utils::WideToUtf8(c.clicked) : "no click");
    }
    // Without a host there is nothing to run.
    test::RecordingWindow alone;
    // A window never attached to a host returns -1.
    EXPECT_EQ(alone.RunModal(), -1);
}

// A responder installed for a scope answers no run after it, however the
// scope was left (a failed ASSERT returns from the test).
TEST(ModalRun, AScopesResponderIsGoneAfterIt) {
    int answered = 0;
    // The guard is destroyed when the lambda returns, so the later run finds no responder. The
    // counter stays 0.
    const auto answerInAScope = [&answered] {
        const test::ModalResponderGuard responder([&answered](host::HeadlessHost& running) {
            ++answered;
            running.Click(L"closebtn");
        });
        return;  // as a failed ASSERT does
    };
    answerInAScope();
    test::RecordingWindow dialog;
    host::HeadlessHost host(dialog);
    ASSERT_TRUE(test::LoadXml(dialog, R"(<Window size="100,40"><HorizontalLayout>
        <Button name="closebtn"/></HorizontalLayout></Window>)"));
    EXPECT_EQ(dialog.RunModal(), -1) << "nobody answers the run";
    EXPECT_EQ(answered, 0);
}

}  // namespace
}  // namespace toolkit
