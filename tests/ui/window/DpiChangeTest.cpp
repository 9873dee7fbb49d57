// A skinned window when its monitor's scale changes (WM_DPICHANGED, sent
// here as the system would): it takes the suggested rectangle and lays
// everything out again at the new scale (size, caption band and hit test,
// rounded region, shadow, the open edit field), and back.
#include "WindowTestFrame.h"
#include "WindowDeadline.h"

#include "ui/host/win32/probe/WindowProbe.h"
#include "ui/toolkit/controls/CEditUI.h"

namespace windowtest {
namespace probe = host::probe;

using DpiChangeTest = WindowTest;

TEST_F(DpiChangeTest, TheWindowIsLaidOutAgainAtTheNewScaleAndBack) {
    auto main = Open(L"TestWnd.xml");
    void* handle = main->window.Handle();
    void* shadow = main->window.ShadowHandle();
    ASSERT_TRUE(probe::Exists(shadow));
    ASSERT_EQ(main->frame.Scale(), 1.0f);
    // The edit field open, to see it follow.
    main->frame.SetFocus(main->frame.FindControl(L"path"));
    probe::DrainMessages();

    struct Step {
        uint32_t dpi;
        float scale;
        int width;
        int height;
        int shadowSpread;  // shadow size 6 and offset 1 at the scale: the shadow's extra width
    };
    const Step steps[] = {
        {192, 2.0f, 1200, 800, 24},
        {144, 1.5f, 900, 600, 18},
        {96, 1.0f, 600, 400, 12},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.dpi);
        const probe::ScreenRect before = probe::WindowRect(handle);
        const probe::ScreenRect suggested{before.left + 10, before.top + 20, before.left + 10 + step.width,
                                          before.top + 20 + step.height};
        probe::SendDpiChanged(handle, step.dpi, suggested);
        probe::PumpUntil([&] { return probe::WindowRect(shadow).Width() == step.width + step.shadowSpread; },
                         kSettleMs);
        EXPECT_EQ(main->frame.Scale(), step.scale);
        EXPECT_EQ(probe::WindowRect(handle), suggested);
        EXPECT_EQ(probe::ClientRect(handle).Width(), step.width);
        EXPECT_EQ(main->frame.ClientSize(), (toolkit::Size{step.width, step.height}));

        // The 35-row drag band and the close button at the scale.
        const auto at = [&](int skinPixels) { return static_cast<int>(skinPixels * step.scale); };
        EXPECT_EQ(probe::HitTest(handle, at(400), at(34)), kHtCaption);
        EXPECT_EQ(probe::HitTest(handle, at(400), at(36)), kHtClient);
        EXPECT_EQ(probe::HitTest(handle, at(590), at(17)), kHtClient);
        // Corners rounded 8 skin pixels wide: cut off at the corner, whole
        // along the edges.
        EXPECT_FALSE(probe::RegionContains(handle, at(1), 0));
        EXPECT_TRUE(probe::RegionContains(handle, at(8), 0));
        EXPECT_TRUE(probe::RegionContains(handle, 0, at(200)));
        // At 200 % the top row starts 5 pixels in (at 100 % after 2).
        if (step.dpi == 192) {
            EXPECT_FALSE(probe::RegionContains(handle, 4, 0));
        }

        EXPECT_EQ(probe::WindowRect(shadow).Height(), step.height + step.shadowSpread);

        // The native field over the edit control, inside its new rectangle.
        const toolkit::CControlUI* edit = main->frame.FindControl(L"path");
        ASSERT_NE(edit, nullptr);
        void* field = probe::FocusedWindow();
        ASSERT_NE(field, nullptr);
        ASSERT_NE(field, handle);
        const probe::ScreenRect fieldRect = probe::WindowRect(field);
        const probe::ScreenRect window = probe::WindowRect(handle);
        EXPECT_GE(fieldRect.left - window.left, edit->GetPos().left);
        EXPECT_LE(fieldRect.right - window.left, edit->GetPos().right);
        EXPECT_GT(fieldRect.Height(), static_cast<int>(12 * step.scale));
    }
}

}  // namespace windowtest
