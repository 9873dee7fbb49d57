// A skinned window on a real Win32 window: what creation makes of it, and
// how it answers the hit test, its region, keys, the close command, timers
// and the edit field.
#include "WindowTestFrame.h"
#include "WindowDeadline.h"

#include "ui/host/win32/probe/WindowProbe.h"
#include "ui/toolkit/archive/SharedSkinArchive.h"
#include "ui/toolkit/controls/CEditUI.h"

namespace windowtest {
namespace probe = host::probe;

using SkinWindowTest = WindowTest;

// Opens the main test skin and checks the native window it makes: the class name, a 600 by 400
// client area, the style bits, a control found in the parsed tree, the shadow and a paint. It then
// opens a second window owned by the first.
TEST_F(SkinWindowTest, CreationLoadsTheSkinFromTheResourceAndDropsTheCaption) {
    auto main = Open(L"TestWnd.xml");
    void* handle = main->window.Handle();
    ASSERT_TRUE(probe::Exists(handle));
    EXPECT_TRUE(toolkit::SharedSkinArchive::IsSet());
    EXPECT_EQ(probe::ClassName(handle), L"TestWnd");
    const probe::ScreenRect client = probe::ClientRect(handle);
    const probe::ScreenRect bounds = probe::WindowRect(handle);
    EXPECT_EQ(client.Width(), 600);
    EXPECT_EQ(client.Height(), 400);
    // No non-client area: the window is its client area.
    EXPECT_EQ(bounds.Width(), 600);
    EXPECT_EQ(bounds.Height(), 400);
    const uint32_t style = probe::Style(handle);
    // Each flag is tested by masking. Caption and maximise box must both be clear, and the two
    // clip bits are compared as a pair, so a style with only one of them fails.
    EXPECT_EQ(style & kWsCaption, 0u);
    EXPECT_EQ(style & kWsMaximizeBox, 0u);
    EXPECT_EQ(style & (kWsClipSiblings | kWsClipChildren), kWsClipSiblings | kWsClipChildren);
    ASSERT_NE(main->frame.FindControl(L"title"), nullptr);
    EXPECT_TRUE(main->frame.HasShadow());
    // Open already pumped until this held for a shown window, so a failure usually surfaces first
    // as Open's own expectation.
    EXPECT_GT(main->window.PaintCount(), 0u);

    // A second window finds the archive set up and its own file in it.
    auto dialog = Open(L"DialogWnd.xml", main.get());
    EXPECT_NE(dialog->frame.FindControl(L"message"), nullptr);
    EXPECT_EQ(probe::ClientRect(dialog->window.Handle()).Width(), 300);
    // Open passed the main window's host as owner, so the dialog's native owner must be the main
    // handle.
    EXPECT_EQ(probe::Owner(dialog->window.Handle()), handle);
}

TEST_F(SkinWindowTest, TheDragBandIsCaptionExceptOverButtonsAndTexts) {
    auto main = Open(L"TestWnd.xml");
    struct Case {
        const char* where;
        int x;
        int y;
        int expected;
    };
    // Coordinates are client pixels of the 600 by 400 window. The cases at y 34 and y 35 pin the
    // band's lower edge from both sides. Controls inside the band answer client so that they keep
    // getting clicks.
    const Case cases[] = {
        {"the title label", 20, 17, kHtCaption},
        {"the empty band", 400, 5, kHtCaption},
        {"the band's last row", 400, 34, kHtCaption},
        {"the text control", 250, 17, kHtClient},
        {"the minimise button", 547, 17, kHtClient},
        {"the close button", 590, 17, kHtClient},
        {"below the band", 400, 35, kHtClient},
        {"the page", 300, 300, kHtClient},
    };
    for (const Case& c : cases) {
        // These are EXPECTs, so every case runs even after one fails; the streamed name tells
        // which case it was.
        EXPECT_EQ(probe::HitTest(main->window.Handle(), c.x, c.y), c.expected) << c.where;
    }
}

TEST_F(SkinWindowTest, TheRegionRoundsTheCorners) {
    auto main = Open(L"TestWnd.xml");
    void* handle = main->window.Handle();
    // Asserted so that RegionContains is never asked about a window without a region.
    ASSERT_TRUE(probe::HasRegion(handle));
    struct Case {
        int x;
        int y;
        bool inside;
    };
    // The four corner pixels are cut off. (4,0) on the top edge is inside, so along that edge the
    // rounding removes fewer than five pixels.
    const Case cases[] = {
        {0, 0, false}, {599, 0, false}, {0, 399, false}, {599, 399, false},  // cut corners
        {4, 0, true},  {0, 200, true},  {599, 200, true}, {300, 399, true},  // edges
        {300, 200, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(probe::RegionContains(handle, c.x, c.y), c.inside) << c.x << "," << c.y;
    }
}

TEST_F(SkinWindowTest, EscapeDoesNothingAndTheCloseCommandIsACloseRequestWithZero) {
    auto main = Open(L"TestWnd.xml");
    void* handle = main->window.Handle();
    probe::KeyDown(handle, kVkEscape);
    // Whatever the key queued (a close request is posted) is handled here.
    probe::DrainMessages();
    // Checked only after the drain, so a close posted by the key would already have destroyed the
    // window.
    EXPECT_TRUE(probe::Exists(handle));
    EXPECT_TRUE(main->frame.closeRequests.empty());

    // Alt+F4 and the system menu's Close arrive as this command; the one
    // close request seen is the command's, none came from the key late.
    probe::SysCommand(handle, kScClose);
    // PumpUntil gives false once kSettleMs passes without the window being destroyed.
    EXPECT_TRUE(probe::PumpUntil([&] { return !probe::Exists(handle); }, kSettleMs)) << "the window stays";
    // closeRequests holds the wParam of each close message, so the single entry 0 is the command's
    // own request.
    EXPECT_EQ(main->frame.closeRequests, std::vector<uintptr_t>{0});
}

TEST_F(SkinWindowTest, AWindowThatTakesTheCloseRequestStaysOpen) {
    auto main = Open(L"TestWnd.xml");
    // Answering true for the close message means the frame takes it, so the window is not
    // destroyed.
    main->frame.handler = [](uint32_t message, uintptr_t, intptr_t) { return message == kWmClose; };
    // The value passed to Close becomes the close message's wParam, which is why 3 is expected
    // below.
    main->window.Close(3);
    ASSERT_TRUE(probe::PumpUntil([&] { return !main->frame.closeRequests.empty(); }, kSettleMs))
        << "no close request";
    // Anything else left in the queue is handled before the check, so a late destruction would
    // still be seen.
    probe::DrainMessages();
    EXPECT_TRUE(probe::Exists(main->window.Handle()));
    EXPECT_EQ(main->frame.closeRequests, std::vector<uintptr_t>{3});
}

TEST_F(SkinWindowTest, ATimerTickRepaintsTheAnimation) {
    auto main = Open(L"TestWnd.xml");
    toolkit::CControlUI* anim = main->frame.FindControl(L"anim");
    ASSERT_NE(anim, nullptr);
    // The count is read after Open has settled. With no input given, the next paint is expected to
    // come from the animation's timer.
    const unsigned before = main->window.PaintCount();
    EXPECT_TRUE(probe::PumpUntil([&] { return main->window.PaintCount() > before; }, kSettleMs))
        << "no frame was painted";
    // Only what changed is painted again.
    const toolkit::Rect painted = main->window.LastPainted();
    // The repainted area equals the animation control's rectangle, not the whole client area.
    EXPECT_EQ(painted, anim->GetPos());
}

TEST_F(SkinWindowTest, TheFocusedEditShowsANativeFieldWhoseTextReachesTheControl) {
    auto main = Open(L"TestWnd.xml");
    // The static_cast relies on "path" being an edit control in the skin; the null check only
    // guards against a missing name.
    auto* edit = static_cast<toolkit::CEditUI*>(main->frame.FindControl(L"path"));
    ASSERT_NE(edit, nullptr);
    std::vector<std::wstring> changes;
    // The receiver appends the sender's text at each textchanged notification, so the last entry
    // is the latest text.
    struct Receiver : toolkit::INotifyReceiver {
        std::vector<std::wstring>* changes;
        void OnNotification(toolkit::Notification& record) override {
            if (record.type == L"textchanged") changes->push_back(record.sender->GetText());
        }
    } receiver;
    receiver.changes = &changes;
    main->frame.AddNotifier(&receiver);

    // Focusing the edit control is what brings up the native field, which then holds the system
    // focus.
    main->frame.SetFocus(edit);
    void* field = probe::FocusedWindow();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(probe::ClassName(field), L"Edit");
    // Typed into the native field: the control follows.
    for (const wchar_t c : std::wstring(L"\\x")) probe::Post(field, kWmChar, c, 1);
    // The result is ignored on purpose; the EXPECT below reports the text actually reached.
    probe::PumpUntil([&] { return edit->GetText() == L"C:\\Apps\\x"; }, kSettleMs);
    EXPECT_EQ(edit->GetText(), L"C:\\Apps\\x");
    // Asserted so that back() is never called on an empty vector.
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), L"C:\\Apps\\x");

    // Tab takes the focus to the next control and the field goes.
    probe::Post(field, kWmKeyDown, toolkit::kVkTab, 1);
    // The native field's window is destroyed once the focus leaves the edit control.
    EXPECT_TRUE(probe::PumpUntil([&] { return !probe::Exists(field); }, kSettleMs)) << "the field stays";
    ASSERT_NE(main->frame.GetFocus(), nullptr);
    EXPECT_EQ(main->frame.GetFocus()->GetName(), L"go");
    // The text typed into the field survives the field's removal.
    EXPECT_EQ(edit->GetText(), L"C:\\Apps\\x");
    main->frame.RemoveNotifier(&receiver);
}

TEST_F(SkinWindowTest, CentringPutsAWindowOverItsOwnerOrTheWorkAreaAndKeepsItInside) {
    auto main = Open(L"TestWnd.xml");
    void* owner = main->window.Handle();
    const probe::ScreenRect work = probe::WorkArea(owner);
    // Integer halves: a rect with left 100 and width 601 gives x 400. The NEAR checks allow 1 for
    // such rounding.
    const auto centre = [](const probe::ScreenRect& r) { return std::pair{r.left + r.Width() / 2, r.top + r.Height() / 2}; };
    // Without an owner: the middle of the work area.
    const auto [workX, workY] = centre(work);
    // The main window had no owner, so Open's CenterWindow placed it against the work area.
    const auto [mainX, mainY] = centre(probe::WindowRect(owner));
    EXPECT_NEAR(mainX, workX, 1);
    EXPECT_NEAR(mainY, workY, 1);

    auto dialog = Open(L"DialogWnd.xml", main.get());
    const auto [dialogX, dialogY] = centre(probe::WindowRect(dialog->window.Handle()));
    EXPECT_NEAR(dialogX, mainX, 1);
    EXPECT_NEAR(dialogY, mainY, 1);

    // An owner partly off the screen: the dialog stays inside.
    probe::MoveTo(owner, work.left - 250, work.top - 180);
    // Trace: the owner, 600 wide, now starts 250 left of the work area, so its centre is 50
    // inside. A 300-wide dialog centred there would start 100 outside, and it is pushed back to
    // work.left.
    dialog->window.CenterWindow();
    const probe::ScreenRect placed = probe::WindowRect(dialog->window.Handle());
    EXPECT_EQ(placed.left, work.left);
    EXPECT_EQ(placed.top, work.top);
    // The width is unchanged, so keeping the dialog inside moves it rather than shrinking it.
    EXPECT_EQ(placed.Width(), 300);
}

TEST_F(SkinWindowTest, TheIconIsSetAtBothSizes) {
    auto main = Open(L"TestWnd.xml");
    // Before SetIcon the window has no icon of this size.
    EXPECT_EQ(probe::WindowIcon(main->window.Handle(), true), nullptr);
    main->window.SetIcon(145);
    EXPECT_NE(probe::WindowIcon(main->window.Handle(), true), nullptr);
    EXPECT_NE(probe::WindowIcon(main->window.Handle(), false), nullptr);
    // The two sizes must get distinct handles, not one handle set twice.
    EXPECT_NE(probe::WindowIcon(main->window.Handle(), true), probe::WindowIcon(main->window.Handle(), false));
}

}  // namespace windowtest
