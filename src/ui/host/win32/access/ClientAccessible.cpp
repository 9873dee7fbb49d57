/*
 * Implements IAccessible over a toolkit::access tree. Nearly every property call first goes
 * through Describe, which checks the connection, the window and the child id in that order. The
 * answer is then built from the Description the tree returns, converted with the MsaaValues
 * mappings and the text and VARIANT helpers below. The object starts with one reference, which
 * ServeClientObject keeps after creating it on the first WM_GETOBJECT. DisconnectClientObject
 * clears the tree pointer and lets that reference go, so references still held by readers get
 * CO_E_OBJNOTCONNECTED instead of reaching a freed tree.
 */
#include "ui/host/win32/access/ClientAccessible.h"

#include "ui/host/win32/access/MsaaValues.h"

#include "platform/System.h"

#include <string>

namespace host::access {
namespace {

namespace ta = toolkit::access;

// The child id a VARIANT names: VT_I4 only (VT_EMPTY is not a child).
bool ChildIdOf(const VARIANT& child, int32_t& id) {
    // Any other type, VT_EMPTY included, makes Describe answer E_INVALIDARG.
    if (child.vt != VT_I4) return false;
    id = child.lVal;
    return true;
}

HRESULT ErrorOf(ta::Lookup lookup) {
    // Any lookup other than kGone that is not found (an unknown id) is reported as an invalid
    // argument.
    return lookup == ta::Lookup::kGone ? CO_E_OBJNOTCONNECTED : E_INVALIDARG;
}

// A BSTR for text; S_FALSE with null for an empty one, as MSAA asks of a
// property an object does not have.
HRESULT ReturnText(const std::wstring& text, BSTR* out) {
    *out = nullptr;
    // *out is cleared first, so every path leaves null unless a string was allocated.
    if (text.empty()) return S_FALSE;
    *out = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

void SetChild(VARIANT* out, int32_t id) {
    out->vt = VT_I4;
    out->lVal = id;
}

}  // namespace

// The constructor is private, so objects are made only here, with m_References at 1.
ClientAccessible* ClientAccessible::Create(HWND window, ta::IAccessibleTree& tree) {
    return new ClientAccessible(window, tree);
}

// Only the tree pointer is cleared; every call that checks m_Tree answers CO_E_OBJNOTCONNECTED
// from then on.
void ClientAccessible::Disconnect() { m_Tree = nullptr; }

HRESULT ClientAccessible::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    // IAccessible derives from IDispatch, which derives from IUnknown, so one pointer serves all
    // three requests.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ClientAccessible::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_References)); }

ULONG ClientAccessible::Release() {
    const LONG left = ::InterlockedDecrement(&m_References);
    // The count comes from the decrement's result, not the member, because the member is freed
    // once it reaches zero.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT ClientAccessible::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT ClientAccessible::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT ClientAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT ClientAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return E_NOTIMPL;
}

HRESULT ClientAccessible::Describe(const VARIANT& child, ta::Description& description) const {
    // A disconnected object or a destroyed window is reported before the child id is looked at.
    if (!m_Tree || !::IsWindow(m_Window)) return CO_E_OBJNOTCONNECTED;
    int32_t id = 0;
    if (!ChildIdOf(child, id)) return E_INVALIDARG;
    const ta::Lookup found = m_Tree->Describe(id, description);
    return found == ta::Lookup::kFound ? S_OK : ErrorOf(found);
}

HRESULT ClientAccessible::get_accParent(IDispatch** parent) {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    // Only disconnection is checked; if the window is gone, the system call's own failure is
    // returned.
    if (!m_Tree) return CO_E_OBJNOTCONNECTED;
    // The window's own object (its frame), which the system provides.
    return ::AccessibleObjectFromWindow(m_Window, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                        reinterpret_cast<void**>(parent));
}

HRESULT ClientAccessible::get_accChildCount(LONG* count) {
    if (!count) return E_POINTER;
    *count = 0;
    if (!m_Tree) return CO_E_OBJNOTCONNECTED;
    *count = static_cast<LONG>(m_Tree->Children().size());
    return S_OK;
}

HRESULT ClientAccessible::get_accChild(VARIANT child, IDispatch** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    ta::Description description;
    const HRESULT found = Describe(child, description);
    // The child is validated even though no object is returned, so a bad id still gets
    // E_INVALIDARG or CO_E_OBJNOTCONNECTED.
    if (FAILED(found)) return found;
    // The children are simple elements: the caller asks this object about
    // them by id.
    return S_FALSE;
}

HRESULT ClientAccessible::get_accName(VARIANT child, BSTR* name) {
    if (!name) return E_POINTER;
    *name = nullptr;
    ta::Description description;
    const HRESULT found = Describe(child, description);
    if (FAILED(found)) return found;
    // lVal can be read safely here because Describe accepted only VT_I4.
    if (child.lVal == ta::kSelf && description.name.empty()) {
        // The window's title names a window whose skin gives no name.
        const int length = ::GetWindowTextLengthW(m_Window);
        // The buffer has room for the terminator and never goes negative. For a five-letter title,
        // the buffer holds 6 characters, GetWindowTextW returns 5, and the resize trims the string
        // to 5.
        std::wstring title(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
        title.resize(static_cast<size_t>(::GetWindowTextW(m_Window, title.data(), length + 1)));
        return ReturnText(title, name);
    }
    return ReturnText(description.name, name);
}

HRESULT ClientAccessible::get_accValue(VARIANT child, BSTR* value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    ta::Description description;
    const HRESULT found = Describe(child, description);
    if (FAILED(found)) return found;
    return ReturnText(description.value, value);
}

HRESULT ClientAccessible::NoText(const VARIANT& child, BSTR* text) const {
    if (!text) return E_POINTER;
    *text = nullptr;
    ta::Description description;
    const HRESULT found = Describe(child, description);
    // Used for properties no element has: the child is still validated, then S_FALSE with null
    // text.
    return FAILED(found) ? found : S_FALSE;
}

HRESULT ClientAccessible::get_accDescription(VARIANT child, BSTR* description) { return NoText(child, description); }

HRESULT ClientAccessible::get_accRole(VARIANT child, VARIANT* role) {
    if (!role) return E_POINTER;
    ::VariantInit(role);
    ta::Description description;
    const HRESULT found = Describe(child, description);
    if (FAILED(found)) return found;
    SetChild(role, MsaaRole(description.role));
    return S_OK;
}

HRESULT ClientAccessible::get_accState(VARIANT child, VARIANT* state) {
    if (!state) return E_POINTER;
    ::VariantInit(state);
    ta::Description description;
    const HRESULT found = Describe(child, description);
    if (FAILED(found)) return found;
    LONG states = MsaaStates(description.states);
    // The tree's states describe only the skin, so focus and visibility of the window itself are
    // added from the system.
    if (child.lVal == ta::kSelf) {
        const HWND focus = ::GetFocus();
        if (focus == m_Window) states |= STATE_SYSTEM_FOCUSED;
        if (!::IsWindowVisible(m_Window)) states |= STATE_SYSTEM_INVISIBLE;
    }
    SetChild(state, states);
    return S_OK;
}

HRESULT ClientAccessible::get_accHelp(VARIANT child, BSTR* help) { return NoText(child, help); }

HRESULT ClientAccessible::get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) {
    if (!topic) return E_POINTER;
    *topic = 0;
    return NoText(child, file);
}

HRESULT ClientAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) { return NoText(child, shortcut); }

HRESULT ClientAccessible::get_accFocus(VARIANT* child) {
    if (!child) return E_POINTER;
    ::VariantInit(child);
    if (!m_Tree || !::IsWindow(m_Window)) return CO_E_OBJNOTCONNECTED;
    // Only while the keyboard is in this window, the native field over its
    // edit control, or (for a pop-up list, which never takes it) its owner.
    const HWND focus = ::GetFocus();
    // IsChild covers the native edit field over an edit control; the owner check covers a pop-up
    // list whose owner keeps the keyboard.
    const bool here = focus && (focus == m_Window || ::IsChild(m_Window, focus) ||
                                focus == ::GetWindow(m_Window, GW_OWNER));
    if (!here) return S_FALSE;

    SetChild(child, m_Tree->Focused());
    return S_OK;
}

HRESULT ClientAccessible::get_accSelection(VARIANT* children) {
    if (!children) return E_POINTER;
    ::VariantInit(children);
    if (!m_Tree) return CO_E_OBJNOTCONNECTED;
    // Nothing is ever selected, so a connected object always answers S_FALSE with an empty
    // VARIANT.
    return S_FALSE;
}

HRESULT ClientAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
    if (!action) return E_POINTER;
    *action = nullptr;
    ta::Description description;
    const HRESULT found = Describe(child, description);
    if (FAILED(found)) return found;
    // Elements without an action report a missing member rather than empty text.
    if (description.action == ta::Action::kNone) return DISP_E_MEMBERNOTFOUND;
    return ReturnText(ta::ActionName(description.action), action);
}

HRESULT ClientAccessible::accSelect(LONG flags, VARIANT child) {
    ta::Description description;
    const HRESULT found = Describe(child, description);
    if (FAILED(found)) return found;
    // Only the focus can be moved: nothing here is selected.
    if (flags != SELFLAG_TAKEFOCUS) return DISP_E_MEMBERNOTFOUND;
    // The keyboard is moved into the window only when it is already foreground or active, so a
    // background window does not take the focus.
    if (::GetForegroundWindow() == m_Window || ::GetActiveWindow() == m_Window) ::SetFocus(m_Window);
    bool took = false;
    m_Tree->TakeFocus(child.lVal, &took);
    // Focusing the window itself counts as success even when the tree reports nothing taken.
    return took || child.lVal == ta::kSelf ? S_OK : S_FALSE;
}

HRESULT ClientAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    ta::Description description;
    const HRESULT found = Describe(child, description);
    if (FAILED(found)) return found;
    // The tree's location is in client coordinates; only the corner is converted to screen
    // coordinates, and width and height pass through unchanged.
    POINT origin{description.location.left, description.location.top};
    ::ClientToScreen(m_Window, &origin);
    *left = origin.x;
    *top = origin.y;
    *width = description.location.Width();
    *height = description.location.Height();
    return S_OK;
}

HRESULT ClientAccessible::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
    if (!end) return E_POINTER;
    ::VariantInit(end);
    ta::Description description;
    const HRESULT found = Describe(start, description);
    if (FAILED(found)) return found;
    ta::Direction way{};
    // Runs after Describe, so a bad start child is reported before a bad direction.
    if (!DirectionOf(direction, way)) return E_INVALIDARG;
    const std::optional<int32_t> next = m_Tree->Navigate(start.lVal, way);
    // No element in that direction gives S_FALSE with an empty VARIANT.
    if (!next) return S_FALSE;
    SetChild(end, *next);
    return S_OK;
}

HRESULT ClientAccessible::accHitTest(LONG x, LONG y, VARIANT* child) {
    if (!child) return E_POINTER;
    ::VariantInit(child);
    if (!m_Tree || !::IsWindow(m_Window)) return CO_E_OBJNOTCONNECTED;
    POINT point{x, y};
    ::ScreenToClient(m_Window, &point);
    const std::optional<int32_t> hit = m_Tree->HitTest(toolkit::Point{point.x, point.y});
    if (!hit) return S_FALSE;
    SetChild(child, *hit);
    return S_OK;
}

HRESULT ClientAccessible::accDoDefaultAction(VARIANT child) {
    ta::Description description;
    const HRESULT found = Describe(child, description);
    if (FAILED(found)) return found;
    bool took = false;
    m_Tree->DoDefaultAction(child.lVal, &took);
    // An element the tree reports as not acting answers as having no default action.
    return took ? S_OK : DISP_E_MEMBERNOTFOUND;
}

// Names and values are read-only through MSAA.
HRESULT ClientAccessible::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT ClientAccessible::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

}  // namespace host::access

namespace host::access {

namespace ta = toolkit::access;

LRESULT ServeClientObject(ClientAccessible*& object, HWND window, ta::IAccessibleTree& tree, WPARAM wParam) {
    // Constructed the first time this thread serves an object and kept until the thread ends,
    // because marshalling the object needs COM on the thread.
    static thread_local platform::ComApartment apartment;
    // Created only once per window; the reference from Create stays in object until
    // DisconnectClientObject.
    if (!object) object = ClientAccessible::Create(window, tree);
    return ::LresultFromObject(IID_IAccessible, wParam, object);
}

void DisconnectClientObject(ClientAccessible*& object) {
    if (!object) return;
    object->Disconnect();
    // Releasing only after Disconnect means any reader still holding the object sees it
    // disconnected, never a dangling tree.
    object->Release();
    object = nullptr;
}

// Casting through DWORD keeps only the low 32 bits, so a sign-extended lParam and a zero-extended
// one compare equally.
bool AsksForClient(LPARAM lParam) { return static_cast<LONG>(static_cast<DWORD>(lParam)) == OBJID_CLIENT; }

}  // namespace host::access
