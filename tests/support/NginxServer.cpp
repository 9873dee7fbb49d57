#include "support/NginxServer.h"

#include "support/LoopbackHttp.h"

#include "platform/FileSystem.h"
#include "platform/InputFile.h"
#include "utils/Md5.h"
#include "utils/Path.h"
#include "utils/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <random>
#include <string_view>
#include <thread>

namespace testsupport {

namespace {

constexpr const char* kReadyPath = "/notavion-ready";
// Ports below the kernel's ephemeral range, so that no outgoing
// connection of this machine holds one. When another program (another
// test's nginx, say) listens on the one picked, nginx logs a failed bind;
// it is ended then and another port is tried.
constexpr int kFirstPort = 20000;
constexpr int kLastPort = 32767;
constexpr int kPortAttempts = 4;
constexpr long kProbeSeconds = 1;
constexpr size_t kMaxProbeReplyBytes = 4096;
constexpr size_t kMaxErrorLogBytes = 64 * 1024;
constexpr auto kPollPause = std::chrono::milliseconds(20);

// Reads a file from its start, at most cap bytes; whole tells whether that
// was all of it. False when it cannot be opened or read.
bool ReadUpTo(const std::wstring& path, size_t cap, std::string& bytes, bool& whole) {
    platform::InputFile file;
    if (!file.Open(path)) return false;
    bytes.clear();
    whole = true;
    char block[64 * 1024];
    size_t got = 0;
    do {
        if (!file.Read(block, sizeof block, got)) return false;
        if (bytes.size() + got > cap) {
            bytes.append(block, cap - bytes.size());
            whole = false;
            return true;
        }
        bytes.append(block, got);
    } while (got != 0);
    return true;
}

// What nginx logged, for a failure message; its start when the log is long.
std::string ErrorLogText(const std::wstring& path) {
    std::string text;
    bool whole = true;
    if (!ReadUpTo(path, kMaxErrorLogBytes, text, whole)) return "(no readable error log at " + Utils::WideToUtf8(path) + ")";
    if (text.empty()) return "(the error log is empty)";
    return whole ? text : text + "\n(cut at " + std::to_string(kMaxErrorLogBytes) + " bytes)";
}

// True once nginx has logged that its port belongs to another program.
bool PortTaken(const std::wstring& errorLog) {
    std::string text;
    bool whole = true;
    return ReadUpTo(errorLog, kMaxErrorLogBytes, text, whole) && text.find("Address already in use") != std::string::npos;
}

// A path or value written into the configuration in double quotes. nginx
// reads "$" there as a variable and a backslash as an escape, so paths
// holding them (or quotes, or line breaks) are refused.
bool ConfigSafe(const std::string& text) {
    for (unsigned char c : text)
        if (c == '"' || c == '\\' || c == '$' || c < 0x20) return false;
    return !text.empty();
}

bool PathPieceSafe(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The access log's lines: method, address, Range header, status and body
// bytes, separated by tabs; JSON escaping keeps tabs and line breaks of a
// header out of the line, and gives an empty field for a missing header.
constexpr const char* kLogFormat = R"('$request_method\t$request_uri\t$http_range\t$status\t$body_bytes_sent')";

std::string Configuration(const std::string& folder, const std::string& root, int port,
                          const std::string& packagePath, const std::string& token) {
    const std::string at = folder + "/";
    std::string text;
    text += "daemon off;\n";
    text += "master_process off;\n";
    text += "pid " + Quoted(at + "nginx.pid") + ";\n";
    text += "error_log " + Quoted(at + "error.log") + " notice;\n";
    text += "events { worker_connections 256; }\n";
    text += "http {\n";
    text += "    log_format requests escape=json " + std::string(kLogFormat) + ";\n";
    text += "    access_log " + Quoted(at + "access.log") + " requests;\n";
    text += "    client_body_temp_path " + Quoted(at + "client_body") + ";\n";
    text += "    proxy_temp_path " + Quoted(at + "proxy") + ";\n";
    text += "    fastcgi_temp_path " + Quoted(at + "fastcgi") + ";\n";
    text += "    uwsgi_temp_path " + Quoted(at + "uwsgi") + ";\n";
    text += "    scgi_temp_path " + Quoted(at + "scgi") + ";\n";
    text += "    default_type application/octet-stream;\n";
    text += "    sendfile on;\n";
    text += "    server {\n";
    text += "        listen 127.0.0.1:" + std::to_string(port) + ";\n";
    text += "        root " + Quoted(root) + ";\n";
    text += "        location = " + std::string(NginxServer::kProductPath) + " { return 302 " + packagePath + "; }\n";
    // Answers with this run's own token, so that a probe reaching some
    // other program on the port is not taken for nginx.
    text += "        location = " + std::string(kReadyPath) + " { access_log off; default_type text/plain; return 200 " +
            Quoted(token) + "; }\n";
    text += "    }\n";
    text += "}\n";
    return text;
}

std::string RandomToken(std::mt19937& generator) {
    static const char kHex[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 32; ++i) token.push_back(kHex[generator() & 0x0F]);
    return token;
}

// One access log line; false when it is not of the logged form.
bool ParseLine(std::string_view line, NginxRequest& request) {
    std::string_view fields[5];
    for (int i = 0; i < 5; ++i) {
        const size_t tab = line.find('\t');
        if ((tab == std::string_view::npos) != (i == 4)) return false;
        fields[i] = line.substr(0, tab);
        line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    }
    const auto number = [](std::string_view text, auto& value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size() && !text.empty();
    };
    request.method = fields[0];
    request.uri = fields[1];
    request.range = fields[2];
    return number(fields[3], request.status) && number(fields[4], request.bytes);
}

// The log's complete lines; false with problem set when it cannot be read
// or a line is not of the logged form.
bool ReadLog(const std::wstring& path, std::vector<NginxRequest>& requests, std::string& problem) {
    requests.clear();
    std::string bytes;
    bool whole = true;
    if (!platform::PathExists(path)) return true;  // nothing answered yet
    if (!ReadUpTo(path, NginxServer::kMaxLogBytes, bytes, whole) || !whole) {
        problem = "the access log " + Utils::WideToUtf8(path) + " cannot be read or is over " +
                  std::to_string(NginxServer::kMaxLogBytes) + " bytes";
        return false;
    }
    // Text after the last line feed is a line nginx is still writing.
    bytes.resize(bytes.rfind('\n') == std::string::npos ? 0 : bytes.rfind('\n') + 1);
    for (std::string_view line : Utils::SplitLines(bytes)) {
        NginxRequest request;
        if (!ParseLine(line, request)) {
            problem = "an access log line is not a logged request: " + std::string(line);
            return false;
        }
        requests.push_back(std::move(request));
    }
    return true;
}

// nginx watches no standard input, and a test that dies would leave it
// running. A shell stands between: it runs nginx in the background, stops
// it (SIGTERM) when its own standard input ends, which happens when the
// test closes it or dies, and ends with nginx's exit code when nginx ends
// first. A background job reads /dev/null unless told otherwise, hence the
// copy of standard input on descriptor 3.
constexpr const wchar_t* kGuardScript =
    L"exec 3<&0; \"$@\" </dev/null 3<&- & pid=$!; "
    L"{ cat <&3; kill $pid; } >/dev/null 2>&1 & "
    L"exec 3<&-; wait $pid";

// An argument quoted so that the Windows splitting rules, which
// Utils::Process applies on every platform, give it back unchanged.
std::wstring QuoteArgument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

// The command line that runs program and arguments under the guard.
std::wstring GuardedCommandLine(const std::vector<std::wstring>& command) {
    std::wstring line = L"/bin/sh -c " + QuoteArgument(kGuardScript) + L" nginx-guard";
    for (const std::wstring& argument : command) line += L" " + QuoteArgument(argument);
    return line;
}

}  // namespace

std::string NginxServer::StorePackage(const std::wstring& root, const std::string& name, const std::string& bytes) {
    for (char c : name) {
        if (!PathPieceSafe(c)) {
            ADD_FAILURE() << "a package name for nginx may hold letters, digits, '.', '-' and '_' only: " << name;
            return "";
        }
    }
    if (name.empty() || name == "." || name == "..") {
        ADD_FAILURE() << "not a package name: \"" << name << "\"";
        return "";
    }
    const std::string md5 = Utils::Md5Hex(bytes);
    const std::wstring folder = Utils::JoinPath(root, Utils::AsciiToWide(md5));
    if (!platform::PathExists(folder) && !platform::CreateOneDirectory(folder)) {
        ADD_FAILURE() << "cannot create the package folder " << Utils::WideToUtf8(folder);
        return "";
    }
    const std::wstring file = Utils::JoinPath(folder, Utils::AsciiToWide(name));
    if (!platform::WriteWholeFile(file, bytes)) {
        ADD_FAILURE() << "cannot write the package " << Utils::WideToUtf8(file);
        return "";
    }
    return "/" + md5 + "/" + name;
}

NginxServer::NginxServer(const std::wstring& root, const std::string& packagePath)
    : m_Root(root), m_PackagePath(packagePath) {
    if (!platform::PathExists(Utils::AsciiToWide(kProgram))) {
        ADD_FAILURE() << "nginx is not installed at " << kProgram << " (scripts/deps.sh installs it)";
        return;
    }
    if (!ConfigSafe(Utils::WideToUtf8(m_Folder.Path())) || !ConfigSafe(Utils::WideToUtf8(m_Root))) {
        ADD_FAILURE() << "nginx cannot be given the folders " << Utils::WideToUtf8(m_Folder.Path()) << " and "
                      << Utils::WideToUtf8(m_Root) << " (empty, or holding '\"', '\\', '$' or a control character)";
        return;
    }
    const bool pathSafe = packagePath.size() > 1 && packagePath[0] == '/' &&
                          std::all_of(packagePath.begin(), packagePath.end(),
                                      [](char c) { return c == '/' || PathPieceSafe(c); });
    if (!pathSafe) {
        ADD_FAILURE() << "not a package path nginx can redirect to: \"" << packagePath << "\"";
        return;
    }
    std::mt19937 generator(std::random_device{}());
    std::uniform_int_distribution<int> ports(kFirstPort, kLastPort);
    const std::string token = RandomToken(generator);
    for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
        switch (StartOnPort(ports(generator), token)) {
            case Launch::kReady:
            case Launch::kFailed:
                return;
            case Launch::kPortTaken:
                break;
        }
    }
    ADD_FAILURE() << "nginx found no free port in " << kPortAttempts << " attempts";
}

NginxServer::~NginxServer() {
    Stop();
}

NginxServer::Launch NginxServer::StartOnPort(int port, const std::string& token) {
    const std::wstring configPath = m_Folder / L"nginx.conf";
    const std::wstring errorLog = m_Folder / L"error.log";
    const std::string configuration =
        Configuration(Utils::WideToUtf8(m_Folder.Path()), Utils::WideToUtf8(m_Root), port, m_PackagePath, token);
    // An earlier attempt's messages would be read as this one's.
    if (!platform::WriteWholeFile(configPath, configuration) || !platform::WriteWholeFile(errorLog, "")) {
        ADD_FAILURE() << "cannot write nginx's configuration in " << Utils::WideToUtf8(m_Folder.Path());
        return Launch::kFailed;
    }
    const std::wstring commandLine = GuardedCommandLine({Utils::AsciiToWide(kProgram), L"-p", m_Folder.Path() + L"/",
                                                         L"-c", configPath, L"-e", errorLog});
    try {
        m_Process = Utils::Process::Create(commandLine);
    } catch (const Utils::Exception&) {
        ADD_FAILURE() << "nginx could not be started: " << Utils::WideToUtf8(commandLine);
        return Launch::kFailed;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    const std::string readyUrl = "http://127.0.0.1:" + std::to_string(port) + kReadyPath;
    while (std::chrono::steady_clock::now() < deadline) {
        // nginx would try a taken port for a few seconds more; its guard
        // ends it at once.
        if (PortTaken(errorLog)) {
            Stop();
            return Launch::kPortTaken;
        }
        const uint32_t exitCode = m_Process->GetExitCode();
        if (exitCode != platform::kStillActive) {
            m_Process->Close();
            m_Process.reset();
            ADD_FAILURE() << "nginx ended at its start with exit code " << exitCode << "; it logged:\n"
                          << ErrorLogText(errorLog);
            return Launch::kFailed;
        }
        const HttpReply reply = LoopbackRequest("GET", readyUrl, "", kProbeSeconds, kMaxProbeReplyBytes);
        if (reply.error.empty() && reply.status == 200 && reply.body == token) {
            m_Port = port;
            return Launch::kReady;
        }
        std::this_thread::sleep_for(kPollPause);
    }
    ADD_FAILURE() << "nginx did not answer on 127.0.0.1:" << port << " within " << kStartTimeoutMs
                  << " ms; it logged:\n"
                  << ErrorLogText(errorLog);
    Stop();
    return Launch::kFailed;
}

void NginxServer::Stop() {
    m_Port = 0;
    if (!m_Process) return;
    // The guard stops nginx once its standard input ends, then ends itself.
    m_Process->m_InputPipe.m_Write.Reset();
    if (!m_Process->WaitForExit(kStopTimeoutMs))
        ADD_FAILURE() << "nginx (guard process " << m_Process->m_ProcessInformation.processId
                      << ") did not stop within " << kStopTimeoutMs << " ms; it logged:\n"
                      << ErrorLogText(m_Folder / L"error.log");
    m_Process->Close();
    m_Process.reset();
}

std::string NginxServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

std::vector<NginxRequest> NginxServer::RequestLog() const {
    std::vector<NginxRequest> requests;
    std::string problem;
    if (!ReadLog(m_Folder / L"access.log", requests, problem)) ADD_FAILURE() << problem;
    return requests;
}

std::vector<NginxRequest> NginxServer::WaitForRequests(const std::function<bool(const NginxRequest&)>& match,
                                                       size_t count) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLogWaitMs);
    std::vector<NginxRequest> requests;
    std::string problem;
    while (ReadLog(m_Folder / L"access.log", requests, problem)) {
        if (static_cast<size_t>(std::count_if(requests.begin(), requests.end(), match)) >= count ||
            std::chrono::steady_clock::now() >= deadline)
            return requests;
        std::this_thread::sleep_for(kPollPause);
    }
    ADD_FAILURE() << problem;
    return requests;
}

}  // namespace testsupport
