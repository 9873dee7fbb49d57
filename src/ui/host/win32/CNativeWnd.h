#pragma once
// One native window and its window procedure: the window class registered
// once per name, the object found again from the HWND on every message,
// and a virtual HandleMessage for the classes above. The object must
// outlive its window or destroy it (the destructor does). Window thread
// only.
#include "platform/win32/Win32.h"

namespace host {

class CNativeWnd {
public:
    CNativeWnd() = default;
    virtual ~CNativeWnd();
    CNativeWnd(const CNativeWnd&) = delete;
    CNativeWnd& operator=(const CNativeWnd&) = delete;

    HWND GetHWND() const { return m_hWnd; }
    bool Exists() const { return m_hWnd && ::IsWindow(m_hWnd); }

    // Registers className (once per process: later calls find it) with the
    // arrow cursor, double clicks and no background brush, then creates the
    // window. False when either fails; the window is then not there.
    bool Create(HWND owner, const wchar_t* className, const wchar_t* title, DWORD style, DWORD exStyle, int x, int y,
                int width, int height);
    // Destroys the window if it is still there.
    void Destroy();

protected:
    // Every message of the window from WM_NCCREATE on; the default passes
    // it to DefWindowProcW.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // After WM_NCDESTROY, once the HWND is gone.
    virtual void OnFinalMessage() {}

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
};

}  // namespace host
