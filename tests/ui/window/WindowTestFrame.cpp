/*
 * Implements the test frame and fixture. The frame builds the skin's custom controls as sequence
 * controls and logs each close message's wParam before passing every message to an optional
 * handler, whose answer it returns. The fixture registers the shadow class once per process and
 * creates windows hidden, or centred and shown. For a shown window it pumps until the window and
 * any shadow are visible and drawn, and it drains leftover messages after each test.
 */
#include "WindowTestFrame.h"
#include "WindowDeadline.h"

#include "ui/host/win32/probe/WindowProbe.h"
#include "ui/toolkit/skin/ControlRegistry.h"

namespace windowtest {

std::unique_ptr<toolkit::CControlUI> TestFrame::CreateCustomControl(std::wstring_view name) {
    return toolkit::CreateSequenceControl(name);
}

bool TestFrame::HandleWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // The close is logged before the handler runs, so a close the handler takes still counts.
    if (message == kWmClose) closeRequests.push_back(wParam);
    return handler ? handler(message, wParam, lParam) : false;
}

void WindowTest::SetUpTestSuite() {
    // Once per process, as the program does at start; a second call
    // answers false.
    static const bool registered = host::RegisterShadowClass();
    (void)registered;
}

void WindowTest::TearDown() { host::probe::DrainMessages(); }

std::unique_ptr<TestWindow> WindowTest::Open(const wchar_t* skinFile, TestWindow* owner, bool show) {
    auto window = std::make_unique<TestWindow>(skinFile);
    // Clearing the visible bit creates the window hidden; only shown windows are centred and
    // waited for.
    const uint32_t style = show ? toolkit::kSkinWindowStyle : (toolkit::kSkinWindowStyle & ~kWsVisible);
    EXPECT_TRUE(window->window.Create(owner ? &owner->window : nullptr, L"Notavion", style));
    if (show) {
        window->window.CenterWindow();
        window->window.ShowWindow();
        // Settled: on the screen, painted, and its shadow (when it has
        // one) shown and drawn.
        const host::Win32Window& shown = window->window;
        EXPECT_TRUE(host::probe::PumpUntil(
            [&shown] {
                void* shadow = shown.ShadowHandle();
                return host::probe::IsVisible(shown.Handle()) && shown.PaintCount() > 0 &&
                       (!shadow || (host::probe::IsVisible(shadow) && shown.ShadowRenderCount() > 0));
            },
            kSettleMs))
            << "the window did not come up";
    }
    host::probe::DrainMessages();
    return window;
}

}  // namespace windowtest
