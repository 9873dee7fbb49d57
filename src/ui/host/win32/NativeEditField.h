#pragma once
// The system's edit field over the focused skinned edit control, so that
// typing has the system's caret, selection, clipboard and input methods.
// Every change of its text is handed to the control (SetTextFromUser); Tab
// moves the frame's focus as it does elsewhere in the window. Window
// thread.
#include "platform/win32/GdiHandles.h"
#include "platform/win32/Win32.h"

namespace toolkit {
class CSkinFrame;
class CEditUI;
}  // namespace toolkit

namespace host {

class NativeEditField {
public:
    explicit NativeEditField(toolkit::CSkinFrame& frame) : m_Frame(frame) {}
    ~NativeEditField() { Close(); }
    NativeEditField(const NativeEditField&) = delete;
    NativeEditField& operator=(const NativeEditField&) = delete;

    // A field over edit in window (the one open before closes), one line
    // high where the control draws its text, with its font, text, limit
    // and the caret at the end; it takes the focus. Nothing when the
    // control leaves no room.
    void Open(HWND window, toolkit::CEditUI* edit);
    // The open field made again over its control, at the frame's current
    // scale (after a DPI change); nothing when none is open.
    void Refit(HWND window);
    // Destroys the field; window (when given) takes the focus if nothing
    // has it then.
    void Close(HWND window = nullptr);
    // The field, or null when none is open.
    HWND Handle() const { return m_Field; }
    // A WM_COMMAND of the window: true when it came from the field (a text
    // change is handed to the control).
    bool OnCommand(WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK Procedure(HWND field, UINT message, WPARAM wParam, LPARAM lParam);

    toolkit::CSkinFrame& m_Frame;
    HWND m_Field = nullptr;
    WNDPROC m_Previous = nullptr;
    platform::FontHandle m_Font;
    toolkit::CEditUI* m_Control = nullptr;
};

}  // namespace host
