/*
 * Plays a screen reader against a window of another process through MSAA. Each call takes the
 * window's client IAccessible with AccessibleObjectFromWindow and keeps it in a ComRef, so it is
 * released on every return path, then reads or acts through it. Read turns one object or simple
 * child into a ReaderObject, and ReadClient applies it to the client object and to each child that
 * AccessibleChildren gives as a plain id. ListenToWinEvents sets an out-of-context hook whose
 * callback appends to the vector that g_Heard points at, which exists only while that call pumps
 * messages on its own thread.
 */
#include "ui/host/win32/probe/ReaderProbe.h"

#include "platform/win32/Win32.h"

#include <oleacc.h>

#include <chrono>

namespace host::probe {
namespace {

HWND Hwnd(void* window) { return static_cast<HWND>(window); }

// Owns one COM interface pointer.
template <typename T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() {
        if (m_Pointer) m_Pointer->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    T** Receive() { return &m_Pointer; }
    T* operator->() const { return m_Pointer; }
    T* Get() const { return m_Pointer; }

private:
    // Null until a COM call fills it through Receive, and released only then; copying is deleted
    // so one reference is never released twice.
    T* m_Pointer = nullptr;
};

// Owns one BSTR.
class Text {
public:
    ~Text() { ::SysFreeString(m_Text); }
    BSTR* Receive() { return &m_Text; }
    // The length comes from SysStringLen, so embedded nulls are kept; a BSTR the call never set
    // gives an empty string.
    std::wstring Value() const { return m_Text ? std::wstring(m_Text, ::SysStringLen(m_Text)) : std::wstring(); }

private:
    BSTR m_Text = nullptr;
};

// Wraps a child id as the VT_I4 VARIANT that IAccessible methods take; CHILDID_SELF (0) names the
// object itself.
VARIANT Child(int32_t id) {
    VARIANT child;
    ::VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

ReaderObject Read(IAccessible& object, int32_t id) {
    ReaderObject read;
    read.child = id;
    const VARIANT child = Child(id);
    VARIANT value;
    ::VariantInit(&value);
    // Role and state count only as VT_I4, so a role given as a string leaves role 0; each
    // VariantClear frees whatever came back before the variable is reused.
    if (SUCCEEDED(object.get_accRole(child, &value)) && value.vt == VT_I4) read.role = value.lVal;
    ::VariantClear(&value);
    if (SUCCEEDED(object.get_accState(child, &value)) && value.vt == VT_I4) read.states = static_cast<uint32_t>(value.lVal);
    ::VariantClear(&value);
    Text name, text, action;
    // Only S_OK counts: S_FALSE, which reports no such property, and failures both leave the field
    // empty.
    if (object.get_accName(child, name.Receive()) == S_OK) read.name = name.Value();
    if (object.get_accValue(child, text.Receive()) == S_OK) read.value = text.Value();
    if (object.get_accDefaultAction(child, action.Receive()) == S_OK) read.defaultAction = action.Value();
    LONG left = 0, top = 0, width = 0, height = 0;
    // accLocation answers a width and height, and the rectangle wants the far corner: left 10,
    // width 50 gives right 60.
    if (SUCCEEDED(object.accLocation(&left, &top, &width, &height, child)))
        read.location = toolkit::Rect{left, top, left + width, top + height};
    return read;
}

HRESULT ClientObject(void* window, ComRef<IAccessible>& object) {
    return ::AccessibleObjectFromWindow(Hwnd(window), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                        reinterpret_cast<void**>(object.Receive()));
}

}  // namespace

ReaderView ReadClient(void* window) {
    ReaderView view;
    ComRef<IAccessible> object;
    HRESULT result = ClientObject(window, object);
    if (FAILED(result) || !object.Get()) {
        // A success that still yields no object is reported as E_FAIL, so error is never 0 when
        // nothing was read.
        view.error = static_cast<uint32_t>(FAILED(result) ? result : E_FAIL);
        return view;
    }
    view.window = Read(*object.Get(), CHILDID_SELF);
    LONG count = 0;
    result = object->get_accChildCount(&count);
    if (FAILED(result)) {
        view.error = static_cast<uint32_t>(result);
        return view;
    }
    // As a reader walks them: AccessibleChildren gives the children in
    // order, simple elements as their ids.
    std::vector<VARIANT> children(static_cast<size_t>(count > 0 ? count : 0));
    LONG got = 0;
    if (count > 0) {
        result = ::AccessibleChildren(object.Get(), 0, count, children.data(), &got);
        if (FAILED(result)) {
            view.error = static_cast<uint32_t>(result);
            return view;
        }
    }
    for (LONG i = 0; i < got; ++i) {
        // Only the first got entries are read; children that come as full objects (VT_DISPATCH)
        // are skipped, and VariantClear still releases them.
        if (children[i].vt == VT_I4) view.children.push_back(Read(*object.Get(), children[i].lVal));
        ::VariantClear(&children[i]);
    }
    VARIANT focus;
    ::VariantInit(&focus);
    // Focus on a child given as an object, or no focus at all, leaves view.focus at -1.
    if (object->get_accFocus(&focus) == S_OK && focus.vt == VT_I4) view.focus = focus.lVal;
    ::VariantClear(&focus);
    return view;
}

uint32_t DoDefaultAction(void* window, int32_t child) {
    ComRef<IAccessible> object;
    const HRESULT result = ClientObject(window, object);
    if (FAILED(result)) return static_cast<uint32_t>(result);
    return static_cast<uint32_t>(object->accDoDefaultAction(Child(child)));
}

uint32_t TakeFocus(void* window, int32_t child) {
    ComRef<IAccessible> object;
    const HRESULT result = ClientObject(window, object);
    if (FAILED(result)) return static_cast<uint32_t>(result);
    return static_cast<uint32_t>(object->accSelect(SELFLAG_TAKEFOCUS, Child(child)));
}

AfterGone HoldUntilGone(void* window, const std::function<void()>& ready, uint32_t timeoutMs) {
    AfterGone after;
    ComRef<IAccessible> object;
    // When taking the object fails, ready is never called and the other two HRESULTs stay 0.
    after.taken = static_cast<uint32_t>(ClientObject(window, object));
    if (FAILED(static_cast<HRESULT>(after.taken))) return after;
    ready();
    // Polls every 20 ms until the window is destroyed or the deadline passes; the calls below then
    // go to the object held across that time, and their HRESULTs are kept whatever they are.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (::IsWindow(Hwnd(window)) && std::chrono::steady_clock::now() < deadline) ::Sleep(20);
    LONG count = 0;
    after.childCount = static_cast<uint32_t>(object->get_accChildCount(&count));
    Text name;
    after.name = static_cast<uint32_t>(object->get_accName(Child(CHILDID_SELF), name.Receive()));
    return after;
}

namespace {

// Non-null only while ListenToWinEvents runs, so a callback outside it records nothing.
std::vector<WinEventRecord>* g_Heard = nullptr;

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
    if (!g_Heard) return;
    WinEventRecord record;
    record.event = event;
    record.object = object;
    record.child = child;
    if (window) {
        DWORD processId = 0;
        ::GetWindowThreadProcessId(window, &processId);
        record.processId = processId;
        wchar_t className[256] = {};

        ::GetClassNameW(window, className, 256);
        record.windowClass = className;
    }
    // What a reader reads of the object now.
    IAccessible* accessible = nullptr;
    VARIANT which;
    ::VariantInit(&which);
    // The object is read as it is when the message is dispatched, not when the event was raised.
    if (window && SUCCEEDED(::AccessibleObjectFromEvent(window, object, child, &accessible, &which)) && accessible) {
        Text name, value;
        if (accessible->get_accName(which, name.Receive()) == S_OK) record.name = name.Value();
        if (accessible->get_accValue(which, value.Receive()) == S_OK) record.value = value.Value();
        accessible->Release();
    }
    ::VariantClear(&which);
    g_Heard->push_back(std::move(record));
}

}  // namespace

std::vector<WinEventRecord> ListenToWinEvents(uint32_t processId, const std::function<void()>& ready,
                                              const std::function<bool()>& keepGoing) {
    std::vector<WinEventRecord> heard;
    // Must point at heard before the hook exists; EVENT_MIN to EVENT_MAX takes every event, and
    // WINEVENT_SKIPOWNPROCESS leaves out this process's own.
    g_Heard = &heard;
    // Out of context: the events come as messages to this thread.
    HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, OnWinEvent, processId, 0,
                                           WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    if (!hook) {
        g_Heard = nullptr;
        return heard;
    }
    ready();
    // The wait ends on any new message or after 20 ms; draining then dispatches the queued hook
    // callbacks, each appending to heard.
    while (keepGoing()) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    ::UnhookWinEvent(hook);
    // Cleared only after the hook is removed, so no callback writes to heard once it is returned.
    g_Heard = nullptr;
    return heard;
}

}  // namespace host::probe
