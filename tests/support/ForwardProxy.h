#pragma once
// A forward HTTP proxy on the loopback (tools/forward-proxy) that logs every
// request it forwards, ready while the object lives.
//
// The proxy program serves sessions, each a proxy of its own on a port of
// its own. Natively the object starts the program as its child; a Windows
// test under Wine cannot start a Linux program, and opens its session on
// the shared one scripts/wine-prefix.sh runs (NOTAVION_SHARED_FORWARD_PROXY).
#include "utils/Process.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class ForwardProxy {
public:
    ForwardProxy();
    ~ForwardProxy();
    ForwardProxy(const ForwardProxy&) = delete;
    ForwardProxy& operator=(const ForwardProxy&) = delete;

    bool Started() const { return m_Port != 0; }
    // "127.0.0.1:<port>", as a proxy setting names it.
    std::string Address() const;
    // The requests forwarded so far, in arrival order: "<METHOD> <absolute
    // address>" ("CONNECT <host>:<port>" for a tunnel).
    std::vector<std::string> Log() const;

private:
    std::unique_ptr<Utils::Process> m_Process;  // natively: the proxy program
    std::string m_ControlUrl;                   // the program's own port
    std::string m_SessionUrl;                   // <control>/s/<id>
    int m_Port = 0;
};

// Sets the system's proxy for the object's life, as the user of the machine
// would, and puts the earlier setting back afterwards. Natively these are
// the environment variables libcurl reads (http_proxy, https_proxy,
// no_proxy); on Windows the current user's connection settings, which
// Internet Options writes (a fixed proxy, its bypass list, no automatic
// detection). proxy: "host:port", empty for a direct connection; bypass:
// the hosts that go direct, separated by ';'; autoConfigUrl: the address of
// an auto-config script, on Windows only (POSIX keeps no such setting).
class SystemProxySetting {
public:
    SystemProxySetting(const std::string& proxy, const std::string& bypass, const std::string& autoConfigUrl = "");
    ~SystemProxySetting();
    SystemProxySetting(const SystemProxySetting&) = delete;
    SystemProxySetting& operator=(const SystemProxySetting&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> m_Saved;
};

}  // namespace testsupport
