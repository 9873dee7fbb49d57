// The drop shadow window: where it sits, what it is, and how it follows its
// owner through moves, maximising and hiding.
#include "WindowTestFrame.h"
#include "WindowDeadline.h"

#include "ui/host/win32/probe/WindowProbe.h"

namespace windowtest {
namespace probe = host::probe;

using ShadowWindowTest = WindowTest;

TEST_F(ShadowWindowTest, TheShadowSurroundsTheWindowAndFollowsIt) {
    auto main = Open(L"TestWnd.xml");
    void* owner = main->window.Handle();
    void* shadow = main->window.ShadowHandle();
    ASSERT_TRUE(probe::Exists(shadow));
    EXPECT_EQ(probe::ClassName(shadow), L"SkinShadowWnd");
    // Both extended-style bits are masked and compared together, so a shadow that is layered but
    // not click-through, or the reverse, fails.
    EXPECT_EQ(probe::ExStyle(shadow) & (kWsExLayered | kWsExTransparent), kWsExLayered | kWsExTransparent);
    EXPECT_EQ(probe::Owner(shadow), owner);
    EXPECT_TRUE(probe::IsVisible(shadow));

    // The lambda reads both rectangles each time it is called, so it checks the current positions
    // after every change; `when` labels the failure.
    const auto expectAround = [&](const char* when) {
        const probe::ScreenRect window = probe::WindowRect(owner);
        const probe::ScreenRect around = probe::WindowRect(shadow);
        // Size 6 and offset 1,1: 612x412, 5 pixels up and left.
        EXPECT_EQ(around.Width(), 612) << when;
        EXPECT_EQ(around.Height(), 412) << when;
        // The 5 is the spread of 6 minus the offset of 1.
        EXPECT_EQ(around.left, window.left - 5) << when;
        EXPECT_EQ(around.top, window.top - 5) << when;
    };
    expectAround("shown");

    // A move only moves the shadow; it is not drawn again.
    const unsigned renders = main->window.ShadowRenderCount();
    const probe::ScreenRect before = probe::WindowRect(owner);
    probe::MoveTo(owner, before.left + 37, before.top + 23);
    // Waits until the shadow reaches the moved window's left less 5: a window at 100 moved to 137
    // puts its shadow at 132.
    probe::PumpUntil([&] { return probe::WindowRect(shadow).left == before.left + 37 - 5; }, kSettleMs);
    // Whatever the move queued (a render) is handled before counting.
    probe::DrainMessages();
    expectAround("moved");
    EXPECT_EQ(main->window.ShadowRenderCount(), renders);
}

TEST_F(ShadowWindowTest, MaximisingOrHidingTheOwnerHidesTheShadowUntilItIsBack) {
    auto main = Open(L"TestWnd.xml");
    void* owner = main->window.Handle();
    void* shadow = main->window.ShadowHandle();
    ASSERT_TRUE(probe::IsVisible(shadow));

    probe::SysCommand(owner, kScMaximize);
    // Both conditions are awaited together, because the maximise and the shadow's hiding may be
    // handled in separate messages.
    probe::PumpUntil([&] { return probe::IsMaximized(owner) && !probe::IsVisible(shadow); }, kSettleMs);
    ASSERT_TRUE(probe::IsMaximized(owner));
    EXPECT_FALSE(probe::IsVisible(shadow));
    probe::SysCommand(owner, kScRestore);
    // A width of 612 shows the shadow is sized to the restored window again, not to the maximised
    // one.
    probe::PumpUntil([&] { return probe::IsVisible(shadow) && probe::WindowRect(shadow).Width() == 612; }, kSettleMs);
    EXPECT_TRUE(probe::IsVisible(shadow));
    EXPECT_EQ(probe::WindowRect(shadow).Width(), 612);

    main->window.ShowWindow(false);
    probe::PumpUntil([&] { return !probe::IsVisible(shadow); }, kSettleMs);
    EXPECT_FALSE(probe::IsVisible(shadow));
    // Draining first keeps a render queued by the hide from being counted as one caused by the
    // show.
    probe::DrainMessages();
    const unsigned renders = main->window.ShadowRenderCount();
    main->window.ShowWindow(true);
    // Drawn again at the owner's next paint.
    probe::PumpUntil([&] { return probe::IsVisible(shadow) && main->window.ShadowRenderCount() > renders; },
                     kSettleMs);
    EXPECT_TRUE(probe::IsVisible(shadow));
    EXPECT_GT(main->window.ShadowRenderCount(), renders);
}

TEST_F(ShadowWindowTest, TheShadowGoesWithItsOwner) {
    auto main = Open(L"TestWnd.xml");
    void* shadow = main->window.ShadowHandle();
    ASSERT_TRUE(probe::Exists(shadow));
    // No messages are pumped before the check, so the shadow must be gone as soon as the owner's
    // destruction returns.
    main->window.Destroy();
    EXPECT_FALSE(probe::Exists(shadow));
}

}  // namespace windowtest
