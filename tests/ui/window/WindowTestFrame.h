#pragma once
// A skinned window of the test skin on a real Win32 window, and the
// fixture that makes and cleans up such windows.
#include "ui/host/win32/Win32Window.h"
#include "ui/toolkit/frame/CSkinFrame.h"
#include "ui/toolkit/window/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace windowtest {

using toolkit::kHtCaption;
using toolkit::kHtClient;
using toolkit::kScClose;
using toolkit::kScMaximize;
using toolkit::kScRestore;
using toolkit::kVkEscape;
using toolkit::kWmApp;
using toolkit::kWmChar;
using toolkit::kWmClose;
using toolkit::kWmKeyDown;
using toolkit::kWmSysCommand;
using toolkit::kWsCaption;
using toolkit::kWsClipChildren;
using toolkit::kWsClipSiblings;
using toolkit::kWsExLayered;
using toolkit::kWsExTransparent;
using toolkit::kWsMaximizeBox;
using toolkit::kWsVisible;

// The frame of the tests: makes the animation controls, and records the
// window messages it sees; a handler may take them.
class TestFrame : public toolkit::CSkinFrame {
public:
    explicit TestFrame(const wchar_t* skinFile) : CSkinFrame(toolkit::InstallerWindowParams(skinFile)) {}

    std::unique_ptr<toolkit::CControlUI> CreateCustomControl(std::wstring_view name) override;
    bool HandleWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    std::vector<uintptr_t> closeRequests;
    std::function<bool(uint32_t message, uintptr_t wParam, intptr_t lParam)> handler;
};

// A frame and its window, made and shown.
struct TestWindow {
    explicit TestWindow(const wchar_t* skinFile) : frame(skinFile), window(frame) {}
    TestFrame frame;
    host::Win32Window window;
};

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void TearDown() override;
    // Creates a window of skinFile (owned by owner when given) and lets it
    // settle; fails the test when it cannot be created.
    std::unique_ptr<TestWindow> Open(const wchar_t* skinFile, TestWindow* owner = nullptr, bool show = true);
};

}  // namespace windowtest
