// The modal run: the owner is disabled while a dialog runs and usable again
// however the dialog ends, with the close request's result.
#include "WindowTestFrame.h"

#include "ui/host/win32/probe/WindowProbe.h"

namespace windowtest {
namespace probe = host::probe;

using ModalRunTest = WindowTest;

constexpr uint32_t kCheckOwner = kWmApp + 1;
constexpr uint32_t kDestroyNow = kWmApp + 2;

TEST_F(ModalRunTest, TheOwnerIsDisabledDuringTheRunAndEnabledAfterEveryKindOfEnd) {
    struct Case {
        const char* name;
        // Posted to the dialog before the run starts.
        uint32_t message;
        uintptr_t wParam;
        int expectedResult;
    };
    const Case cases[] = {
        {"closed with a result", kWmClose, 7, 7},
        {"closed by the close command", kWmSysCommand, kScClose, 0},
        {"destroyed without a close request", kDestroyNow, 0, -1},
    };
    auto main = Open(L"TestWnd.xml");
    void* owner = main->window.Handle();
    for (const Case& c : cases) {
        auto dialog = Open(L"DialogWnd.xml", main.get(), false);
        bool ownerEnabledDuringRun = true;
        dialog->frame.handler = [&](uint32_t message, uintptr_t, intptr_t) {
            if (message == kCheckOwner) {
                ownerEnabledDuringRun = probe::IsEnabled(owner);
                return true;
            }
            if (message == kDestroyNow) {
                dialog->window.Destroy();
                return true;
            }
            return false;
        };
        probe::Post(dialog->window.Handle(), kCheckOwner, 0, 0);
        probe::Post(dialog->window.Handle(), c.message, c.wParam, 0);
        EXPECT_EQ(dialog->window.ShowModal(), c.expectedResult) << c.name;
        EXPECT_FALSE(ownerEnabledDuringRun) << c.name;
        EXPECT_TRUE(probe::IsEnabled(owner)) << c.name;
        EXPECT_FALSE(dialog->window.Exists()) << c.name;
    }
}

TEST_F(ModalRunTest, AQuitMessageEndsTheRunAndIsPostedAgain) {
    auto main = Open(L"TestWnd.xml");
    auto dialog = Open(L"DialogWnd.xml", main.get(), false);
    constexpr uint32_t kQuitNow = kWmApp + 3;
    dialog->frame.handler = [](uint32_t message, uintptr_t, intptr_t) {
        if (message != kQuitNow) return false;
        host::probe::Post(nullptr, 0x0012 /* WM_QUIT */, 5, 0);
        return true;
    };
    probe::Post(dialog->window.Handle(), kQuitNow, 0, 0);
    EXPECT_EQ(dialog->window.ShowModal(), -1);
    EXPECT_TRUE(probe::IsEnabled(main->window.Handle()));
    // The dialog is still there; the application loop sees the quit.
    EXPECT_TRUE(dialog->window.Exists());
    EXPECT_EQ(host::RunMessageLoop(), 5);
}

TEST_F(ModalRunTest, PumpingBrieflyHandlesWaitingMessagesAndPassesAQuitOn) {
    auto main = Open(L"TestWnd.xml");
    constexpr uint32_t kNote = kWmApp + 4;
    int notes = 0;
    main->frame.handler = [&notes](uint32_t message, uintptr_t, intptr_t) { return message == kNote && ++notes > 0; };
    probe::Post(main->window.Handle(), kNote, 0, 0);
    host::PumpMessagesBriefly(&main->window);
    EXPECT_EQ(notes, 1);

    // A quiet queue does not hold it (the test would time out), and a quit
    // message ends it and stays for the application loop.
    host::PumpMessagesBriefly(&main->window);
    probe::Post(nullptr, 0x0012 /* WM_QUIT */, 9, 0);
    probe::Post(main->window.Handle(), kNote, 0, 0);
    host::PumpMessagesBriefly(&main->window);
    EXPECT_EQ(host::RunMessageLoop(), 9);
}

}  // namespace windowtest
