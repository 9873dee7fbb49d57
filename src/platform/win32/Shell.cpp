#include "platform/Shell.h"

#include "platform/UniqueHandle.h"
#include "platform/win32/Win32.h"

#include <exdisp.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <shobjidl.h>

namespace platform {

namespace {

int ShowFlag(ShowCommand show) { return show == ShowCommand::kMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL; }

// One reference to a COM object, released when it goes.
template <typename Interface>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() {
        if (m_Object) m_Object->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;

    Interface* Get() const { return m_Object; }
    Interface* operator->() const { return m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }
    // Where a call that hands out a reference puts it.
    Interface** Put() { return &m_Object; }
    void** PutVoid() { return reinterpret_cast<void**>(&m_Object); }

private:
    Interface* m_Object = nullptr;
};

struct BstrTraits {
    using Type = BSTR;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type text) noexcept { ::SysFreeString(text); }
};
using Bstr = UniqueHandle<BstrTraits>;

// A VARIANT holding a text (VT_BSTR), or empty (VT_EMPTY) for an empty one.
class TextVariant {
public:
    explicit TextVariant(const std::wstring& text) {
        ::VariantInit(&m_Value);
        if (text.empty()) return;
        m_Value.vt = VT_BSTR;
        m_Value.bstrVal = ::SysAllocString(text.c_str());
    }
    ~TextVariant() { ::VariantClear(&m_Value); }
    TextVariant(const TextVariant&) = delete;
    TextVariant& operator=(const TextVariant&) = delete;
    const VARIANT& Get() const { return m_Value; }

private:
    VARIANT m_Value;
};

// The desktop's shell automation object: the desktop's window among the
// shell's windows, its browser, its active view, and the view's
// background automation object, whose Application is the shell of the
// process that shows the desktop.
bool DesktopShell(ComRef<IShellDispatch2>& shell) {
    ComRef<IShellWindows> windows;
    if (FAILED(::CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                  windows.PutVoid())))
        return false;
    VARIANT desktop;
    ::VariantInit(&desktop);
    desktop.vt = VT_I4;
    desktop.lVal = CSIDL_DESKTOP;
    VARIANT empty;
    ::VariantInit(&empty);
    long window = 0;
    ComRef<IDispatch> found;
    // S_FALSE (no such window) leaves found empty.
    if (windows->FindWindowSW(&desktop, &empty, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, found.Put()) != S_OK ||
        !found)
        return false;
    ComRef<IServiceProvider> provider;
    ComRef<IShellBrowser> browser;
    ComRef<IShellView> view;
    ComRef<IDispatch> background;
    ComRef<IShellFolderViewDual> folderView;
    ComRef<IDispatch> application;
    return SUCCEEDED(found->QueryInterface(IID_IServiceProvider, provider.PutVoid())) &&
           SUCCEEDED(provider->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.PutVoid())) &&
           SUCCEEDED(browser->QueryActiveShellView(view.Put())) &&
           SUCCEEDED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.PutVoid())) &&
           SUCCEEDED(background->QueryInterface(IID_IShellFolderViewDual, folderView.PutVoid())) &&
           SUCCEEDED(folderView->get_Application(application.Put())) && application &&
           SUCCEEDED(application->QueryInterface(IID_IShellDispatch2, shell.PutVoid()));
}

bool OpenThroughDesktopShell(const std::wstring& target, const std::wstring& parameters, const std::wstring& folder,
                             ShowCommand show) {
    // The calling thread's apartment; one the caller set up already counts.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool opened = false;
    {
        ComRef<IShellDispatch2> shell;
        if (DesktopShell(shell)) {
            const Bstr file(::SysAllocString(target.c_str()));
            const TextVariant arguments(parameters);
            const TextVariant directory(folder);
            const TextVariant verb(L"open");
            VARIANT showFlag;
            ::VariantInit(&showFlag);
            showFlag.vt = VT_I4;
            showFlag.lVal = ShowFlag(show);
            opened = file && SUCCEEDED(shell->ShellExecute(file.Get(), arguments.Get(), directory.Get(), verb.Get(),
                                                           showFlag));
        }
    }
    if (SUCCEEDED(com)) ::CoUninitialize();
    return opened;
}

}  // namespace

bool ShellOpen(const std::wstring& target, const std::wstring& parameters, const std::wstring& folder,
               ShowCommand show) {
    // ShellExecuteW answers an HINSTANCE-typed number: above 32 is success.
    const HINSTANCE result =
        ::ShellExecuteW(nullptr, L"open", target.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                        folder.empty() ? nullptr : folder.c_str(), ShowFlag(show));
    return reinterpret_cast<INT_PTR>(result) > 32;
}

ShellRoute OpenAsDesktopUser(const std::wstring& target, const std::wstring& parameters, const std::wstring& folder,
                             ShowCommand show) {
    // The desktop's shell takes any request and reports a failure to the
    // user itself; a file that is not there is not asked for.
    if (target.find(L"://") == std::wstring::npos && !::PathFileExistsW(target.c_str())) return ShellRoute::kNotOpened;
    if (OpenThroughDesktopShell(target, parameters, folder, show)) return ShellRoute::kDesktopShell;
    return ShellOpen(target, parameters, folder, show) ? ShellRoute::kThisProcess : ShellRoute::kNotOpened;
}

}  // namespace platform
