/*
 * Wraps one native window. Create registers the class once per name and passes this object through
 * CreateWindowExW. WindowProc binds the object to the HWND on WM_NCCREATE and routes every later
 * message to the virtual HandleMessage. After WM_NCDESTROY it unbinds the object and calls
 * OnFinalMessage.
 */
#include "ui/host/win32/CNativeWnd.h"

namespace host {

// Inside the destructor, virtual calls reach CNativeWnd's own HandleMessage and OnFinalMessage,
// not those of a derived class.
CNativeWnd::~CNativeWnd() { Destroy(); }

bool CNativeWnd::Create(HWND owner, const wchar_t* className, const wchar_t* title, DWORD style, DWORD exStyle, int x,
                        int y, int width, int height) {
    // An object creates at most one window at a time.
    if (m_hWnd) return false;
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // Registering a name twice fails with ERROR_CLASS_ALREADY_EXISTS; the
    // first registration (with this same procedure) stands.
    if (!::GetClassInfoExW(instance, className, &windowClass)) {
        // Starts again from a zeroed structure, so nothing the failed lookup wrote carries over.
        windowClass = WNDCLASSEXW{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = &CNativeWnd::WindowProc;
        windowClass.hInstance = instance;
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = className;
        if (!::RegisterClassExW(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    }
    // WindowProc stores this on WM_NCCREATE, so even WM_CREATE reaches
    // HandleMessage with m_hWnd set.
    return ::CreateWindowExW(exStyle, className, title, style, x, y, width, height, owner, nullptr, instance, this) !=
           nullptr;
}

void CNativeWnd::Destroy() {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

LRESULT CNativeWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CALLBACK CNativeWnd::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CNativeWnd* self = nullptr;
    // Messages sent before WM_NCCREATE find no pointer in GWLP_USERDATA and go to DefWindowProcW
    // below.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        self = static_cast<CNativeWnd*>(create->lpCreateParams);
        self->m_hWnd = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<CNativeWnd*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    }
    if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
    // HandleMessage still sees WM_NCDESTROY with m_hWnd set; the binding is cleared after it, so
    // OnFinalMessage runs with the object already detached.
    if (message == WM_NCDESTROY) {
        const LRESULT result = self->HandleMessage(message, wParam, lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->m_hWnd = nullptr;
        self->OnFinalMessage();
        return result;
    }
    return self->HandleMessage(message, wParam, lParam);
}

}  // namespace host
