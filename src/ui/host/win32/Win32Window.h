#pragma once
// Skinned windows on the system's own windows (Windows only; elsewhere the
// headless host of the toolkit stands in). A Win32Window puts one
// toolkit::CSkinFrame on a top-level window: no system frame, the whole
// client area painted by the toolkit through a DIB section, the drag band
// and rounded region of the skin, control timers, queued notifications,
// a native edit field over the focused edit control, the modal run and
// the drop shadow. Window thread only, except Post.
#include "ui/toolkit/geometry/Geometry.h"
#include "ui/toolkit/window/Messages.h"

#include <cstdint>
#include <memory>
#include <string>

namespace toolkit {
class CSkinFrame;
}

namespace host {

class Win32Host;

class Win32Window {
public:
    // frame must outlive this object.
    explicit Win32Window(toolkit::CSkinFrame& frame);
    // Destroys the window if it is still there.
    ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the window (owned by owner when given) at its default
    // position, with style (the skinned windows' toolkit::kSkinWindowStyle,
    // less kWsVisible to start hidden), which loads the skin: the style
    // loses its caption, the
    // window gets the skin's size, the tree is built and the frame's
    // OnWindowInit runs. False when the window could not be created; a
    // missing skin resource leaves an empty window (true). A skin file that
    // is missing or malformed shows "加载资源文件失败" and ends the
    // process with exit code 1.
    bool Create(const Win32Window* owner, const std::wstring& title, uint32_t style, uint32_t exStyle = 0);
    bool Exists() const;
    // The HWND, for tests and the program's own calls; null when gone.
    void* Handle() const;
    toolkit::CSkinFrame& Frame() const { return m_Frame; }

    // Shows normally when taking the focus, else without activation; hides
    // when show is false.
    void ShowWindow(bool show = true, bool takeFocus = true);
    // Centres the window over its owner, or over the nearest monitor's work
    // area without one (or when the owner is minimised), kept inside that
    // work area. Size and z-order stay.
    void CenterWindow();
    // The icon resource id at the system's large and small sizes.
    void SetIcon(int resourceId);
    // Shows the window, disables its owner and runs messages until the
    // window is gone or a quit message comes (posted again afterwards).
    // Returns the close result (the wParam of the close request); the owner
    // is enabled and focused again however the window closed.
    int ShowModal();
    void Close(int result);
    void Destroy();

    intptr_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // Any thread. False when the window is gone or the queue is full.
    bool Post(uint32_t message, uintptr_t wParam, intptr_t lParam) const;

    // For tests and benchmarks: paints since creation and the last
    // rectangle painted (client coordinates); the shadow window (null
    // without one) and how often it was rendered.
    unsigned PaintCount() const;
    toolkit::Rect LastPainted() const;
    void* ShadowHandle() const;
    // The open pop-up's window (a combo's list), or null.
    void* PopupHandle() const;
    unsigned ShadowRenderCount() const;

private:
    toolkit::CSkinFrame& m_Frame;
    std::unique_ptr<Win32Host> m_Host;
};

// Process set-up before the first window: registers the drop shadow's
// window class. False when it ran before or layered windows are missing
// (windows then have no shadow).
bool RegisterShadowClass();

// Runs the thread's messages until a quit message; returns its code.
int RunMessageLoop();

// Runs the thread's messages for about 100 ms while window (when given)
// exists; a quit message ends it and is posted again.
void PumpMessagesBriefly(const Win32Window* window);

}  // namespace host
