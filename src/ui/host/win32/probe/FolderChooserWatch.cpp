// The folder chooser seen from outside the product: a thread hook notices
// the system's dialog when it is activated, and the dialog's procedure is
// wrapped to see its tree's selection change. The product's chooser carries
// nothing for tests.
#include "ui/host/win32/probe/WindowProbe.h"

#include "platform/win32/Win32.h"

#include <commctrl.h>

#include <map>
#include <utility>

namespace host::probe {
namespace {

// The selected tree item's text is read into this many characters.
constexpr int kItemTextChars = 260;

struct Watch {
    FolderChooserHook hook;
    HHOOK cbt = nullptr;
    std::map<HWND, WNDPROC> wrapped;  // dialogs seen, with their own procedures
};

Watch& TheWatch() {
    static Watch watch;
    return watch;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    const int length = ::GetClassNameW(window, name, 64);
    return std::wstring(name, static_cast<size_t>(length > 0 ? length : 0));
}

BOOL CALLBACK FindTree(HWND child, LPARAM found) {
    if (ClassOf(child) != L"SysTreeView32") return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

HWND TreeOf(HWND dialog) {
    HWND tree = nullptr;
    ::EnumChildWindows(dialog, &FindTree, reinterpret_cast<LPARAM>(&tree));
    return tree;
}

std::wstring SelectedItemText(HWND tree) {
    const auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item) return {};
    wchar_t text[kItemTextChars] = {};
    TVITEMW info{};
    info.mask = TVIF_TEXT;
    info.hItem = item;
    info.pszText = text;
    info.cchTextMax = kItemTextChars;
    if (!::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&info))) return {};
    return std::wstring(text);
}

LRESULT CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Watch& watch = TheWatch();
    const auto found = watch.wrapped.find(dialog);
    if (found == watch.wrapped.end()) return ::DefWindowProcW(dialog, message, wParam, lParam);
    const WNDPROC own = found->second;
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
        watch.wrapped.erase(found);
        return ::CallWindowProcW(own, dialog, message, wParam, lParam);
    }
    const LRESULT result = ::CallWindowProcW(own, dialog, message, wParam, lParam);
    if (message == WM_NOTIFY && watch.hook) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->code == TVN_SELCHANGEDW && ClassOf(header->hwndFrom) == L"SysTreeView32")
            watch.hook(dialog, SelectedItemText(header->hwndFrom));
    }
    return result;
}

LRESULT CALLBACK CbtProcedure(int code, WPARAM wParam, LPARAM lParam) {
    Watch& watch = TheWatch();
    if (code == HCBT_ACTIVATE && watch.hook) {
        HWND dialog = reinterpret_cast<HWND>(wParam);
        // The folder chooser: a dialog with a tree, seen for the first time.
        if (ClassOf(dialog) == L"#32770" && TreeOf(dialog) && !watch.wrapped.count(dialog)) {
            watch.wrapped[dialog] = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DialogProcedure)));
            watch.hook(dialog, std::wstring());
        }
    }
    return ::CallNextHookEx(watch.cbt, code, wParam, lParam);
}

}  // namespace

void SetFolderChooserHook(FolderChooserHook hook) {
    Watch& watch = TheWatch();
    watch.hook = std::move(hook);
    if (watch.hook && !watch.cbt) {
        watch.cbt = ::SetWindowsHookExW(WH_CBT, &CbtProcedure, nullptr, ::GetCurrentThreadId());
    } else if (!watch.hook && watch.cbt) {
        ::UnhookWindowsHookEx(watch.cbt);
        watch.cbt = nullptr;
    }
}

}  // namespace host::probe
