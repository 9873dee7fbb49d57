/*
 * Answers Windows-style system queries on Linux from uname, /proc, getifaddrs, the user and group
 * databases, utmpx and the environment. The functions keep no state between calls, except
 * NetworkList, which builds a connectivity snapshot once in its constructor and answers its
 * queries from it until destroyed. Several queries have fixed answers, such as a zero screen size
 * and no server release.
 */
#include "platform/System.h"

#include "platform/Handles.h"
#include "platform/posix/Directory.h"
#include "platform/posix/NetworkState.h"
#include "platform/posix/Utf8.h"

#include <fcntl.h>
#include <grp.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <utmpx.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

using posix::FromUtf8;
using posix::ToUtf8;

// Parses up to three dot-separated numbers from the kernel release, e.g. "6.5.0-14-generic" gives
// 6, 5, 0; parsing stops at the first number not followed by a dot, and parts not reached stay
// zero.
NtVersionQuery GetNtVersionNumbers(NtVersionNumbers& numbers) {
    utsname name{};
    if (::uname(&name) != 0) return NtVersionQuery::kNoFunction;
    unsigned long parts[3] = {0, 0, 0};
    const char* cursor = name.release;
    for (auto& part : parts) {
        char* end = nullptr;
        part = std::strtoul(cursor, &end, 10);
        if (end == cursor || *end != '.') {
            cursor = end;
            break;
        }
        cursor = end + 1;
    }
    numbers = {static_cast<uint32_t>(parts[0]), static_cast<uint32_t>(parts[1]), static_cast<uint32_t>(parts[2])};
    return NtVersionQuery::kOk;
}

bool IsServerR2() { return false; }

namespace {

// Whatever of the file could be read; never throws. Files under /proc vanish
// with their process, and a read then fails (ESRCH) part way.
std::string ReadText(const char* path) {
    FileHandle file(::open(path, O_RDONLY | O_CLOEXEC));
    std::string text;
    if (!file) return text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return text;
        text.append(buffer, static_cast<size_t>(got));
    }
}

// The heap object behind NetworkList's untyped pointer.
struct NetworkSnapshot {
    uint32_t connectivity;
};

}  // namespace

// Groups getifaddrs entries by name, since an interface appears once per address, noting up and
// running, loopback, any IPv4 address and any IPv6 address neither link-local nor loopback, then
// passes them with the kernel route tables to ComputeConnectivity.
NetworkList::NetworkList() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return;
    std::vector<posix::InterfaceState> interfaces;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        posix::InterfaceState* state = nullptr;
        for (auto& known : interfaces)
            if (known.name == entry->ifa_name) state = &known;
        if (!state) {
            interfaces.push_back({entry->ifa_name, (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING),
                                  (entry->ifa_flags & IFF_LOOPBACK) != 0, false, false});
            // The pointer is taken after push_back, so a reallocation cannot leave it stale.
            state = &interfaces.back();
        }
        // An entry without an address still records the interface and its flags.
        if (!entry->ifa_addr) continue;
        if (entry->ifa_addr->sa_family == AF_INET) state->hasIpv4 = true;
        if (entry->ifa_addr->sa_family == AF_INET6) {
            const auto* address = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
            if (!IN6_IS_ADDR_LINKLOCAL(&address->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&address->sin6_addr))
                state->hasGlobalIpv6 = true;
        }
    }
    ::freeifaddrs(list);
    m_Object = new NetworkSnapshot{
        posix::ComputeConnectivity(interfaces, ReadText("/proc/net/route"), ReadText("/proc/net/ipv6_route"))};
}

NetworkList::~NetworkList() { delete static_cast<NetworkSnapshot*>(m_Object); }

bool NetworkList::GetConnectivity(uint32_t& flags) {
    if (!m_Object) return false;
    flags = static_cast<NetworkSnapshot*>(m_Object)->connectivity;
    return true;
}

bool NetworkList::IsConnectedToInternet(bool& connected) {
    uint32_t flags = 0;
    if (!GetConnectivity(flags)) return false;
    // Either family reaching the internet counts as connected.
    connected = (flags & (posix::kIpv4Internet | posix::kIpv6Internet)) != 0;
    return true;
}

ComApartment::ComApartment() = default;
ComApartment::~ComApartment() = default;

bool CreateGuid(Guid& guid) {
    uint8_t bytes[16];
    // A failed or short getrandom gives false and leaves guid untouched.
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return false;
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // The first eight bytes pack big-endian into the numeric fields, e.g. 12 34 56 78 give data1
    // 0x12345678; the last eight copy as they are.
    guid.data1 = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
    guid.data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    guid.data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    std::memcpy(guid.data4, bytes + 8, 8);
    return true;
}

bool GetActiveConsoleUserName(std::wstring& name) {
    // The user logged in at a text console or the first graphical display;
    // without one (a build machine), the user this process runs as.
    setutxent();
    // The first user session on a line starting "tty", on ":0" or named "console" wins; endutxent
    // runs on both exits.
    while (const utmpx* entry = getutxent()) {
        if (entry->ut_type != USER_PROCESS) continue;
        const std::string line(entry->ut_line, strnlen(entry->ut_line, sizeof entry->ut_line));
        if (line.rfind("tty", 0) == 0 || line == ":0" || line == "console") {
            name = FromUtf8(std::string(entry->ut_user, strnlen(entry->ut_user, sizeof entry->ut_user)));
            endutxent();
            return true;
        }
    }
    endutxent();
    const passwd* account = ::getpwuid(::getuid());
    if (!account) return false;
    name = FromUtf8(account->pw_name);
    return true;
}

// True for uid 0, or when the account has sudo, wheel or admin as its primary group or is listed
// as a member; a missing group is skipped.
bool IsLocalAdminAccount(const std::wstring& name) {
    const std::string user = ToUtf8(name);
    const passwd* account = ::getpwnam(user.c_str());
    if (!account) return false;
    if (account->pw_uid == 0) return true;
    for (const char* groupName : {"sudo", "wheel", "admin"}) {
        const group* entry = ::getgrnam(groupName);
        if (!entry) continue;
        if (entry->gr_gid == account->pw_gid) return true;
        for (char** member = entry->gr_mem; member && *member; ++member)
            if (user == *member) return true;
    }
    return false;
}

bool IsProcessInAdministratorsGroup() { return ::geteuid() == 0; }

bool Is64BitSystem() {
    utsname name{};
    // Without uname, the pointer size of this build decides; otherwise any machine name containing
    // "64", such as x86_64 or aarch64, counts.
    if (::uname(&name) != 0) return sizeof(void*) == 8;
    const std::string machine = name.machine;
    return machine.find("64") != std::string::npos;
}

bool GetUserLocale(std::string& language, std::string& country) {
    const char* value = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        value = std::getenv(variable);
        if (value && *value) break;
    }
    if (!value) return false;
    std::string locale = value;  // "zh_CN.UTF-8@euro"
    // E.g. "zh_CN.UTF-8@euro" becomes zh_CN, then splits at the first underscore into zh and CN; a
    // locale without a country, such as "C", gives false.
    locale = locale.substr(0, locale.find_first_of(".@"));
    const size_t underscore = locale.find('_');
    if (underscore == std::string::npos || underscore == 0 || underscore + 1 == locale.size()) return false;
    language = locale.substr(0, underscore);
    country = locale.substr(underscore + 1);
    return true;
}

uint16_t GetUserInterfaceLanguage() {
    // The Windows identifiers of the locales the installer has texts for.
    static const struct {
        const char* locale;
        uint16_t id;
    } kLocales[] = {
        {"en_US", 0x409}, {"zh_CN", 0x804}, {"zh_TW", 0x404}, {"id_ID", 0x421}, {"tr_TR", 0x41F},
        {"de_DE", 0x407}, {"fr_FR", 0x40C}, {"es_ES", 0xC0A}, {"es_MX", 0x80A}, {"pt_BR", 0x416},
        {"pt_PT", 0x816}, {"ja_JP", 0x411}, {"ko_KR", 0x412}, {"pl_PL", 0x415}, {"nl_NL", 0x413},
        {"nl_BE", 0x813}, {"it_IT", 0x410},
    };
    std::string language;
    std::string country;
    // Only an exact language and country match counts, so de_AT falls back to the en_US
    // identifier, not de_DE's.
    if (GetUserLocale(language, country)) {
        const std::string locale = language + "_" + country;
        for (const auto& known : kLocales)
            if (locale == known.locale) return known.id;
    }
    return 0x409;
}

void GetScreenSize(int& width, int& height) {
    width = 0;
    height = 0;
}

std::optional<std::vector<ProcessEntry>> SnapshotProcesses() {
    const posix::DirectoryHandle proc(::opendir("/proc"));
    if (!proc) return std::nullopt;
    std::vector<ProcessEntry> entries;
    while (const dirent* entry = ::readdir(proc.Get())) {
        char* end = nullptr;
        const unsigned long pid = std::strtoul(entry->d_name, &end, 10);
        // Skips names that are not wholly a number, and pid 0.
        if (*end != '\0' || pid == 0) continue;
        const std::string base = std::string("/proc/") + entry->d_name;
        char target[4096];
        // The kernel appends " (deleted)" to the link of an executable removed since it started;
        // that suffix is cut below.
        const ssize_t length = ::readlink((base + "/exe").c_str(), target, sizeof target - 1);
        std::string path;
        if (length > 0) {
            path.assign(target, static_cast<size_t>(length));
            const std::string deleted = " (deleted)";
            if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
                path.resize(path.size() - deleted.size());
        } else {
            // Not ours to read: fall back to the first program argument.
            path = ReadText((base + "/cmdline").c_str());
            // Arguments in cmdline are separated by zero bytes, so the text before the first is
            // the program argument.
            path = path.substr(0, path.find('\0'));
        }
        // A process with neither, such as a kernel thread, is left out.
        if (path.empty()) continue;
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is kept.
        entries.push_back({static_cast<uint32_t>(pid), FromUtf8(path.substr(path.rfind('/') + 1))});
    }
    return entries;
}

}  // namespace platform
