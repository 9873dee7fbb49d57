/*
 * Answers questions about the running system through separate Win32, COM, terminal-services and
 * network-management calls. Each function stands alone and reports failure by its return value.
 * The COM users need an apartment on the calling thread, which ComApartment can open for a scope.
 * NetworkList holds one network list manager for its lifetime, and both its queries answer false
 * when that object could not be created.
 */
#include "platform/System.h"

#include "platform/UniqueHandle.h"
#include "platform/win32/Win32.h"

#include <lm.h>
#include <netlistmgr.h>
#include <objbase.h>
#include <tlhelp32.h>
#include <wtsapi32.h>

namespace platform {

// Loads ntdll with its own reference and frees it before returning. kNoLibrary and kNoFunction
// tell which step failed, and numbers is written only on kOk.
NtVersionQuery GetNtVersionNumbers(NtVersionNumbers& numbers) {
    HMODULE ntdll = ::LoadLibraryW(L"ntdll.dll");
    if (!ntdll) return NtVersionQuery::kNoLibrary;
    using Query = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
    auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetNtVersionNumbers")));
    NtVersionQuery result = NtVersionQuery::kNoFunction;
    if (query) {
        DWORD major = 0, minor = 0, build = 0;
        query(&major, &minor, &build);
        numbers = {major, minor, build};
        result = NtVersionQuery::kOk;
    }
    ::FreeLibrary(ntdll);
    return result;
}

bool IsServerR2() { return ::GetSystemMetrics(SM_SERVERR2) != 0; }

namespace {
// The class and interface of the network list manager, spelled out so that
// no import library is needed for them.
const CLSID kNetworkListManagerClass = {0xDCB00C01, 0x570F, 0x4A9B, {0x8D, 0x69, 0x19, 0x9F, 0xDB, 0xA5, 0x72, 0x3B}};
const IID kNetworkListManagerInterface = {0xDCB00000, 0x570F, 0x4A9B, {0x8D, 0x69, 0x19, 0x9F, 0xDB, 0xA5, 0x72, 0x3B}};
}  // namespace

// Needs COM initialized on this thread; m_Object is set only when creation succeeds.
NetworkList::NetworkList() {
    INetworkListManager* manager = nullptr;
    if (SUCCEEDED(::CoCreateInstance(kNetworkListManagerClass, nullptr, CLSCTX_ALL, kNetworkListManagerInterface,
                                     reinterpret_cast<void**>(&manager))))
        m_Object = manager;
}

// After the release, CoFreeUnusedLibraries lets COM unload in-process server libraries that are no
// longer in use.
NetworkList::~NetworkList() {
    if (!m_Object) return;
    static_cast<INetworkListManager*>(m_Object)->Release();
    ::CoFreeUnusedLibraries();
}

bool NetworkList::GetConnectivity(uint32_t& flags) {
    NLM_CONNECTIVITY connectivity = NLM_CONNECTIVITY_DISCONNECTED;
    if (!m_Object || FAILED(static_cast<INetworkListManager*>(m_Object)->GetConnectivity(&connectivity))) return false;
    flags = static_cast<uint32_t>(connectivity);
    return true;
}

bool NetworkList::IsConnectedToInternet(bool& connected) {
    VARIANT_BOOL answer = VARIANT_FALSE;
    if (!m_Object || FAILED(static_cast<INetworkListManager*>(m_Object)->IsConnectedToInternet(&answer)))
        return false;
    connected = answer != VARIANT_FALSE;
    return true;
}

// CoInitialize also succeeds with S_FALSE when the thread already has an apartment, and that still
// needs its CoUninitialize. A failure, such as a different apartment model, leaves nothing to
// undo.
ComApartment::ComApartment() : m_Initialized(SUCCEEDED(::CoInitialize(nullptr))) {}
ComApartment::~ComApartment() {
    if (m_Initialized) ::CoUninitialize();
}

bool CreateGuid(Guid& guid) {
    GUID created{};
    if (FAILED(::CoCreateGuid(&created))) return false;
    guid.data1 = created.Data1;
    guid.data2 = created.Data2;
    guid.data3 = created.Data3;
    for (int i = 0; i < 8; ++i) guid.data4[i] = created.Data4[i];
    return true;
}

bool GetActiveConsoleUserName(std::wstring& name) {
    // When no session is attached to the console, this gives no usable id and the query below
    // fails.
    const DWORD session = ::WTSGetActiveConsoleSessionId();
    LPWSTR buffer = nullptr;
    DWORD bytes = 0;
    if (!::WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, session, WTSUserName, &buffer, &bytes)) return false;
    name = buffer ? buffer : L"";
    ::WTSFreeMemory(buffer);
    return true;
}

bool IsLocalAdminAccount(const std::wstring& name) {
    LPBYTE buffer = nullptr;
    // Level 1 information of an account on the local machine. False covers both a failed lookup
    // and a privilege level other than administrator.
    if (::NetUserGetInfo(nullptr, name.c_str(), 1, &buffer) != NERR_Success) return false;
    const bool admin = reinterpret_cast<USER_INFO_1*>(buffer)->usri1_priv == USER_PRIV_ADMIN;
    ::NetApiBufferFree(buffer);
    return admin;
}

bool IsProcessInAdministratorsGroup() {
    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    // Builds the builtin Administrators group (S-1-5-32-544). With a null token,
    // CheckTokenMembership checks the calling thread's effective token. A filtered UAC token holds
    // the group for deny only, so this is true only when elevated.
    if (!::AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                    0, 0, &administrators))
        return false;
    BOOL member = FALSE;
    const BOOL checked = ::CheckTokenMembership(nullptr, administrators, &member);
    ::FreeSid(administrators);
    return checked && member;
}

bool Is64BitSystem() {
    using IsWow64 = BOOL(WINAPI*)(HANDLE, PBOOL);
    // Looked up at run time. When it exists and succeeds, its WOW64 answer is returned directly;
    // only otherwise does the native processor architecture decide.
    auto isWow64 = reinterpret_cast<IsWow64>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32"), "IsWow64Process")));
    BOOL wow64 = FALSE;
    if (isWow64 && isWow64(::GetCurrentProcess(), &wow64)) return wow64 != FALSE;
    SYSTEM_INFO info{};
    ::GetNativeSystemInfo(&info);
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
           info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
}

bool GetUserLocale(std::string& language, std::string& country) {
    char languageBuffer[16] = {};
    char countryBuffer[16] = {};
    // Two-letter ISO codes such as "en" and "US". A zero return, which includes a buffer that is
    // too small, fails the whole call and leaves both outputs unchanged.
    if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, languageBuffer, sizeof languageBuffer) == 0 ||
        ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME, countryBuffer, sizeof countryBuffer) == 0)
        return false;
    language = languageBuffer;
    country = countryBuffer;
    return true;
}

uint16_t GetUserInterfaceLanguage() { return ::GetUserDefaultUILanguage(); }

void GetScreenSize(int& width, int& height) {
    width = ::GetSystemMetrics(SM_CXSCREEN);
    height = ::GetSystemMetrics(SM_CYSCREEN);
}

std::optional<std::vector<ProcessEntry>> SnapshotProcesses() {
    struct SnapshotCloser {
        using Type = HANDLE;
        static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
        static void Close(Type handle) noexcept { ::CloseHandle(handle); }
    };
    UniqueHandle<SnapshotCloser> snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return std::nullopt;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    // The first entry is the system idle process and is left out.
    if (!::Process32FirstW(snapshot.Get(), &entry)) return std::nullopt;
    std::vector<ProcessEntry> entries;
    while (::Process32NextW(snapshot.Get(), &entry)) entries.push_back({entry.th32ProcessID, entry.szExeFile});
    return entries;
}

}  // namespace platform
