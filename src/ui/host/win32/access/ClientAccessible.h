#pragma once
// MSAA's IAccessible for the client area of one window (OBJID_CLIENT),
// served on WM_GETOBJECT: a thin wrapper over a toolkit::access tree. The
// children are simple elements (child ids), not objects of their own. A
// reader may keep the object after the window has gone: Disconnect (the
// window's WM_DESTROY) makes every call answer CO_E_OBJNOTCONNECTED from
// then on. Calls come on the window's thread (COM's apartment of it).
#include "platform/win32/Win32.h"
#include "ui/toolkit/access/AccessibleTree.h"

#include <oleacc.h>

namespace host::access {

class ClientAccessible final : public IAccessible {
public:
    // A new object with one reference, which the caller holds.
    static ClientAccessible* Create(HWND window, toolkit::access::IAccessibleTree& tree);

    void Disconnect();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch: no type information; readers call the interface directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

private:
    ClientAccessible(HWND window, toolkit::access::IAccessibleTree& tree) : m_Window(window), m_Tree(&tree) {}
    ~ClientAccessible() = default;

    // The description of child into description: S_OK, or the error a
    // reader is answered (a gone window or child, an unknown id).
    HRESULT Describe(const VARIANT& child, toolkit::access::Description& description) const;
    // A text property no object here has (description, help, shortcut):
    // S_FALSE with null for a valid child, or Describe's error.
    HRESULT NoText(const VARIANT& child, BSTR* text) const;

    LONG m_References = 1;
    HWND m_Window;
    toolkit::access::IAccessibleTree* m_Tree;  // null once disconnected
};

// The answer to WM_GETOBJECT for OBJID_CLIENT: object (made on the first
// asking, one reference kept in it) handed out over window's tree.
// Handing it out marshals it, which needs COM on the thread: the window's
// thread keeps an apartment from then on.
LRESULT ServeClientObject(ClientAccessible*& object, HWND window, toolkit::access::IAccessibleTree& tree,
                          WPARAM wParam);
// The window goes: object answers CO_E_OBJNOTCONNECTED from now on, and
// the reference kept is let go.
void DisconnectClientObject(ClientAccessible*& object);
// Whether a WM_GETOBJECT lParam asks for the client area (a 32-bit object
// id, sign-extended or not).
bool AsksForClient(LPARAM lParam);


}  // namespace host::access
