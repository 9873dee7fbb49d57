#pragma once
// Debian's nginx (/usr/sbin/nginx) as a child program of a native test,
// serving a folder on a free 127.0.0.1 port while the object lives: the
// product address "/software/465" answers 302 to the package's path
// "/<md5>/<name>", and every other path is a file of the folder.
//
// nginx runs in the foreground as one process (no daemon, no master), with
// its configuration, pid file, logs and temporary files in the object's own
// temporary folder. It is stopped when the object goes, and also when the
// test program dies, since it runs under a guard that ends it once the
// test's end of a pipe closes. Its access log holds one line per answered request
// (method, address, Range header, status, body bytes), readiness probes
// left out. Native builds only: a Windows test under Wine cannot start it.
#include "support/TestFiles.h"
#include "utils/Process.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// One answered request, as nginx logged it (JSON escapes left in place).
struct NginxRequest {
    std::string method;
    std::string uri;    // as the client sent it, query included
    std::string range;  // the Range header; empty without one
    long status = 0;
    uint64_t bytes = 0;  // body bytes sent
};

class NginxServer {
public:
    static constexpr const char* kProgram = "/usr/sbin/nginx";
    static constexpr const char* kProductPath = "/software/465";
    // From the start until the first answer to a readiness probe.
    static constexpr int kStartTimeoutMs = 5000;
    // For nginx to end after it was told to stop.
    static constexpr int kStopTimeoutMs = 5000;
    // How long WaitForRequests waits for lines still on their way.
    static constexpr int kLogWaitMs = 5000;
    // An access log longer than this is a runaway test; it is not read.
    static constexpr size_t kMaxLogBytes = 16 * 1024 * 1024;

    // Writes bytes to root/<md5>/<name> (creating the digest folder) and
    // returns the package path "/<md5>/<name>". The name goes into the
    // redirect as it is, so it may hold only letters, digits, '.', '-' and
    // '_'. On failure fails the current test and returns an empty text.
    static std::string StorePackage(const std::wstring& root, const std::string& name, const std::string& bytes);

    // Starts nginx serving root, the product address redirecting to
    // packagePath. When nginx is missing, refuses its configuration or does
    // not answer within kStartTimeoutMs, the current test fails with what
    // nginx logged and Started() is false.
    NginxServer(const std::wstring& root, const std::string& packagePath);
    // Stops nginx and waits for it; fails the current test when it does not
    // end within kStopTimeoutMs.
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    bool Started() const { return m_Port != 0; }

    // "http://127.0.0.1:<port>" followed by path ("/..." as sent).
    std::string Url(const std::string& path) const;
    std::string ProductUrl() const { return Url(kProductPath); }

    // The requests logged so far, in the order their answers ended. nginx
    // writes a request's line just after the last byte of the answer has
    // left it, so a client that has just read that byte may be ahead of the
    // line: WaitForRequests waits for it. A log that cannot be read, or has
    // a line of another form, fails the current test.
    std::vector<NginxRequest> RequestLog() const;
    // RequestLog once it holds at least count requests that match, or as it
    // is after kLogWaitMs.
    std::vector<NginxRequest> WaitForRequests(const std::function<bool(const NginxRequest&)>& match,
                                              size_t count) const;

private:
    enum class Launch { kReady, kPortTaken, kFailed };
    Launch StartOnPort(int port, const std::string& token);
    void Stop();

    TempFolder m_Folder;  // configuration, pid file, logs, temporary files
    const std::wstring m_Root;
    const std::string m_PackagePath;
    std::unique_ptr<Utils::Process> m_Process;
    int m_Port = 0;
};

}  // namespace testsupport
