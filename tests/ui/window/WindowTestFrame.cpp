#include "WindowTestFrame.h"
#include "WindowDeadline.h"

#include "platform/WindowProbe.h"
#include "ui/toolkit/skin/ControlRegistry.h"

namespace windowtest {

std::unique_ptr<toolkit::CControlUI> TestFrame::CreateCustomControl(std::wstring_view name) {
    return toolkit::CreateSequenceControl(name);
}

bool TestFrame::HandleWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == kWmClose) closeRequests.push_back(wParam);
    return handler ? handler(message, wParam, lParam) : false;
}

void WindowTest::SetUpTestSuite() {
    // Once per process, as the program does at start; a second call
    // answers false.
    static const bool registered = platform::RegisterShadowClass();
    (void)registered;
}

void WindowTest::TearDown() { platform::probe::DrainMessages(); }

std::unique_ptr<TestWindow> WindowTest::Open(const wchar_t* skinFile, TestWindow* owner, bool show) {
    auto window = std::make_unique<TestWindow>(skinFile);
    constexpr uint32_t kWsVisible = 0x10000000;
    const uint32_t style = show ? platform::kMainWindowStyle : (platform::kMainWindowStyle & ~kWsVisible);
    EXPECT_TRUE(window->window.Create(owner ? &owner->window : nullptr, L"Notavion", style));
    if (show) {
        window->window.CenterWindow();
        window->window.ShowWindow();
        // Settled: on the screen, painted, and its shadow (when it has
        // one) shown and drawn.
        const platform::SkinWindow& shown = window->window;
        EXPECT_TRUE(platform::probe::PumpUntil(
            [&shown] {
                void* shadow = shown.ShadowHandle();
                return platform::probe::IsVisible(shown.Handle()) && shown.PaintCount() > 0 &&
                       (!shadow || (platform::probe::IsVisible(shadow) && shown.ShadowRenderCount() > 0));
            },
            kSettleMs))
            << "the window did not come up";
    }
    platform::probe::DrainMessages();
    return window;
}

}  // namespace windowtest
