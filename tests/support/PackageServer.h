#pragma once
// The stand-in package server (tools/package-server), ready on a loopback
// port while the object lives: the product address redirects to
// "/<md5>/<name>" of the package, files answer HEAD and GET with byte
// ranges, and fault options make it misbehave on demand (the modes and
// their syntax are described at the top of package_server.py).
//
// The object works on a session of a shared package server, to which it
// uploads its files. Natively it starts that server itself as a child
// program (python3, stopped by closing its input); a Windows test under
// Wine cannot start a Linux program, so there scripts/wine-prefix.sh runs
// one and wine-run names it in NOTAVION_SHARED_PACKAGE_SERVER. Tests see no
// difference: the session has its own port, files, faults and request log,
// and its port refuses connections once the object is gone.
#include "utils/Process.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// One answered request, as the server logged it.
struct PackageRequest {
    std::string method;  // "HEAD" or "GET"
    std::string path;    // as the client sent it, query included
    std::string range;   // the Range header; empty without one
    long status = 0;
    uint64_t bytes = 0;  // body bytes the server wrote
};

class PackageServer {
public:
    // A file is stored whole in the server's temporary folder; larger ones
    // are refused.
    static constexpr size_t kMaxFileBytes = 64 * 1024 * 1024;

    // options: the server's session options, e.g.
    // L"--fault package=cut:1000:1 --alias /latest", split like the rest of
    // a command line.
    explicit PackageServer(const std::wstring& options = L"");
    ~PackageServer();
    PackageServer(const PackageServer&) = delete;
    PackageServer& operator=(const PackageServer&) = delete;

    bool Started() const { return m_Port != 0; }

    // Stores bytes as the file name (UTF-8, no path separator) and returns
    // their MD5 (32 lower-case hex digits); on failure fails the current
    // test and returns an empty text. A file added again replaces the old.
    std::string AddFile(const std::string& name, const std::string& bytes);
    // The same for size pseudo-random bytes (the same for the same size and
    // seed); FileBytes gives them back.
    std::string AddGeneratedFile(const std::string& name, size_t size, uint32_t seed = 1);
    // What AddFile stored under name; empty for an unknown name.
    const std::string& FileBytes(const std::string& name) const;

    // "http://127.0.0.1:<port>" (https with --tls-cert among the options)
    // followed by path ("/..." as sent).
    std::string Url(const std::string& path) const;
    // The product address, which redirects to the package.
    std::string ProductUrl() const;
    // Where the product address redirects for an added file without a
    // digest fault: "/<md5>/<name>", the name percent-encoded.
    std::string PackagePath(const std::string& name) const;
    std::string PackageUrl(const std::string& name) const { return Url(PackagePath(name)); }

    // Every request answered so far, in the order the answers ended. A
    // request still being answered is waited for (a few seconds at most, so
    // a stall the client keeps open may be missing).
    std::vector<PackageRequest> RequestLog();

private:
    bool StartChild(std::string& sharedUrl);
    void OpenSession(const std::string& sharedUrl, const std::wstring& options);
    void Stop();

    const std::string m_Scheme;                 // "http", or "https" for a server serving TLS
    std::unique_ptr<Utils::Process> m_Process;  // native: the shared server it started
    std::string m_SessionUrl;                   // <shared server>/s/<id> until closed
    int m_Port = 0;
    struct StoredFile {
        std::string bytes;
        std::string md5;
    };
    std::map<std::string, StoredFile> m_Files;
};

}  // namespace testsupport
