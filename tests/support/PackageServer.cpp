/*
 * Drives one session on a shared package server over loopback HTTP. The constructor takes the
 * server's address from an environment variable, or else starts a python3 child and reads its
 * port, then opens a session whose URL and port the other methods use. AddFile PUTs bytes to the
 * session and checks the MD5 the server echoes, keeping a local copy for FileBytes and
 * PackagePath. RequestLog GETs the session's log and parses one JSON object per line. Stop deletes
 * the session before closing the child's input, because the delete needs the server still running.
 */
#include "support/PackageServer.h"

#include "support/LoopbackHttp.h"

#include "platform/Environment.h"
#include "utils/Md5.h"
#include "utils/Text.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <random>

namespace testsupport {

namespace {

// The shared server's base URL. When it is empty, the object starts a server of its own.
constexpr const wchar_t* kSharedServerVariable = L"NOTAVION_SHARED_PACKAGE_SERVER";
constexpr const char* kProductPath = "/software/465";
// A session's log is one short line per request a test made.
constexpr size_t kMaxReplyBytes = 16 * 1024 * 1024;
// The server answers its own port at once (a log read waits up to 5 s for
// answers in progress); this only bounds a hung one.
constexpr long kRequestSeconds = 60;
// How long Stop waits for the child to exit once its input is closed. Past this the test fails,
// but the process is still closed and released.
constexpr int kStopWaitMs = 10000;

// Every call to the server goes through here with the same time limit and reply cap; GET and
// DELETE send the empty default body.
HttpReply Request(const char* method, const std::string& url, const std::string& body = "") {
    return LoopbackRequest(method, url, body, kRequestSeconds, kMaxReplyBytes);
}

// Percent-encodes all but the unreserved characters, as the server's
// redirects do.
std::string EncodePathPiece(const std::string& text) {
    // Each byte is handled on its own, so UTF-8 text is encoded byte by byte. For example, "é"
    // becomes "%C3%A9".
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // Example: a space (0x20) has high nibble 2 and low nibble 0, so it becomes "%20".
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

// Returns false when the line is not valid JSON, is not an object, or has a field missing or of
// the wrong type. The request is only written after every check passes, so a false result leaves
// it unchanged.
bool ParseRequest(const std::string& line, PackageRequest& request) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    if (!reader->parse(line.data(), line.data() + line.size(), &value, &errors) || !value.isObject()) return false;
    const Json::Value& status = value["status"];
    const Json::Value& bytes = value["bytes"];
    if (!value["method"].isString() || !value["path"].isString() || !value["range"].isString() ||
        !status.isIntegral() || !bytes.isIntegral())
        return false;
    request.method = value["method"].asString();
    request.path = value["path"].asString();
    request.range = value["range"].asString();
    // The status is read as a 64-bit integer, then narrowed to long.
    request.status = static_cast<long>(status.asInt64());
    request.bytes = bytes.asUInt64();
    return true;
}

}  // namespace

// Only the presence of --tls-cert decides the scheme; the option text is otherwise passed on as
// given.
PackageServer::PackageServer(const std::wstring& options)
    : m_Scheme(options.find(L"--tls-cert") != std::wstring::npos ? "https" : "http") {
    std::string sharedUrl = Utils::WideToUtf8(platform::ReadEnvironmentVariable(kSharedServerVariable));
    // A named shared server is used as is. If the child cannot be started, no session is opened,
    // m_Port stays 0 and Started() is false.
    if (sharedUrl.empty() && !StartChild(sharedUrl)) return;
    OpenSession(sharedUrl, options);
}

PackageServer::~PackageServer() {
    Stop();
}

bool PackageServer::StartChild(std::string& sharedUrl) {
    const std::wstring script = Utils::Utf8ToWide(NOTAVION_SOURCE_DIR "/tools/package-server/package_server.py");
    try {
        // Port 0 lets the server pick a free port and report it on its output. --watch-stdin is
        // what lets Stop end it by closing the input.
        m_Process = Utils::Process::Create(L"python3 \"" + script + L"\" --shared --watch-stdin --port 0");
    } catch (const Utils::Exception&) {
        ADD_FAILURE() << "python3 did not start the package server (under Wine, scripts/wine-prefix.sh start "
                         "runs a shared one)";
        return false;
    }
    // The first line is "PORT <n>"; nothing else comes on that stream.
    std::string output;
    char buffer[256];
    size_t got = 0;
    // Reads until a newline arrives or the output ends. One read may bring more than the first
    // line, so the port is cut at the first newline.
    while (output.find('\n') == std::string::npos && m_Process->ReadOutput(buffer, sizeof buffer, got))
        output.append(buffer, got);
    const size_t end = output.find('\n');
    if (output.rfind("PORT ", 0) != 0 || end == std::string::npos) {
        ADD_FAILURE() << "the package server did not start: " << output;
        return false;
    }
    sharedUrl = "http://127.0.0.1:" + output.substr(5, end - 5);
    return true;
}

void PackageServer::OpenSession(const std::string& sharedUrl, const std::wstring& options) {
    // The session URL addresses the control calls, while the session's own port is what Url builds
    // addresses from.
    const LoopbackSession session = OpenLoopbackSession(sharedUrl, options, "package server", kRequestSeconds);
    m_SessionUrl = session.url;
    m_Port = session.port;
}

void PackageServer::Stop() {
    // The URL and port are cleared even when the delete fails. Started() then turns false, and a
    // second Stop sends nothing.
    if (!m_SessionUrl.empty()) {
        const HttpReply closed = Request("DELETE", m_SessionUrl);
        if (!Succeeded(closed)) ADD_FAILURE() << "ending the package server's session failed: " << Describe(closed);
        m_SessionUrl.clear();
        m_Port = 0;
    }
    if (m_Process) {
        // Closing its standard input stops the server; its output then ends.
        m_Process->m_InputPipe.m_Write.Reset();
        char buffer[256];
        size_t got = 0;
        // The output is drained until the pipe ends, so a child still writing is not left blocked
        // before WaitForExit.
        while (m_Process->ReadOutput(buffer, sizeof buffer, got)) {
        }
        if (!m_Process->WaitForExit(kStopWaitMs)) ADD_FAILURE() << "the package server did not stop";
        m_Process->Close();
        m_Process.reset();
    }
}

std::string PackageServer::AddFile(const std::string& name, const std::string& bytes) {
    if (m_SessionUrl.empty()) {
        ADD_FAILURE() << "no package server to add " << name << " to";
        return "";
    }
    // The size is checked before any request is made.
    if (bytes.size() > kMaxFileBytes) {
        ADD_FAILURE() << name << " has " << bytes.size() << " bytes, more than a package server file may have";
        return "";
    }
    const HttpReply reply = Request("PUT", m_SessionUrl + "/files/" + EncodePathPiece(name), bytes);
    std::string md5 = Utils::Md5Hex(bytes);
    // The server replies with the MD5 of what it stored plus a newline. Matching it against the
    // local digest confirms the whole file arrived; a mismatch leaves m_Files unchanged.
    if (!Succeeded(reply) || reply.body != md5 + "\n") {
        ADD_FAILURE() << "storing " << name << " on the package server failed (MD5 " << md5
                      << "): " << Describe(reply);
        return "";
    }
    // Adding the same name again replaces the earlier entry.
    m_Files[name] = StoredFile{bytes, md5};
    return md5;
}

std::string PackageServer::AddGeneratedFile(const std::string& name, size_t size, uint32_t seed) {
    // Four bytes from each draw: tens of megabytes stay quick in a
    // sanitizer build.
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    // Example: size 6 takes two draws. Bytes 0 to 3 are the first draw, low byte first, and bytes
    // 4 and 5 are the second draw's two low bytes. A fixed seed gives the same bytes every time.
    for (size_t at = 0; at < size; at += 4) {
        const uint32_t draw = generator();
        for (size_t i = 0; i < 4 && at + i < size; ++i) bytes[at + i] = static_cast<char>(draw >> (8 * i));
    }
    return AddFile(name, bytes);
}

const std::string& PackageServer::FileBytes(const std::string& name) const {
    // A static empty string, so the returned reference stays valid for a name that was never
    // added.
    static const std::string kNone;
    const auto found = m_Files.find(name);
    return found == m_Files.end() ? kNone : found->second.bytes;
}

std::string PackageServer::Url(const std::string& path) const {
    // With no session open the port is 0, which gives ":0".
    return m_Scheme + "://127.0.0.1:" + std::to_string(m_Port) + path;
}

std::string PackageServer::ProductUrl() const { return Url(kProductPath); }

std::string PackageServer::PackagePath(const std::string& name) const {
    const auto found = m_Files.find(name);
    if (found == m_Files.end()) {
        ADD_FAILURE() << name << " was never added to the package server";
        return "";
    }
    // The name is encoded the same way as in AddFile's upload path.
    return "/" + found->second.md5 + "/" + EncodePathPiece(name);
}

std::vector<PackageRequest> PackageServer::RequestLog() {
    std::vector<PackageRequest> requests;
    if (m_SessionUrl.empty()) {
        ADD_FAILURE() << "no package server to read the request log of";
        return requests;
    }
    const HttpReply reply = Request("GET", m_SessionUrl + "/log");
    if (!Succeeded(reply)) {
        ADD_FAILURE() << "reading the package server's request log failed: " << Describe(reply);
        return requests;
    }
    // Empty lines, including the one after the final newline, are skipped. A malformed line fails
    // the test, but the remaining lines are still read.
    for (std::string_view line : Utils::SplitLines(reply.body)) {
        if (line.empty()) continue;
        PackageRequest request;
        if (!ParseRequest(std::string(line), request)) {
            ADD_FAILURE() << "a request log line is not a logged request: " << line;
            continue;
        }
        requests.push_back(std::move(request));
    }
    return requests;
}

}  // namespace testsupport
