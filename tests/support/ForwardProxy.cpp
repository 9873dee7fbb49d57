/*
 * Gives each test its own forward-proxy session and exposes that session's port and request log.
 * The proxy program is either started here as a python3 child or named by an environment variable.
 * Both paths end at one control URL, on which the constructor opens the session. The destructor
 * deletes the session before stopping any child.
 */
#include "support/ForwardProxy.h"

#include "support/LoopbackHttp.h"

#include "platform/Environment.h"
#include "utils/Text.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {

constexpr const wchar_t* kSharedProxyVariable = L"NOTAVION_SHARED_FORWARD_PROXY";
constexpr size_t kMaxReplyBytes = 16 * 1024 * 1024;
constexpr long kRequestSeconds = 20;

HttpReply Request(const char* method, const std::string& url) {
    return LoopbackRequest(method, url, "", kRequestSeconds, kMaxReplyBytes);
}

}  // namespace

ForwardProxy::ForwardProxy() {
    // An empty value means no shared proxy, so a child program is started and its control port is
    // read from its output.
    m_ControlUrl = Utils::WideToUtf8(platform::ReadEnvironmentVariable(kSharedProxyVariable));
    if (m_ControlUrl.empty()) {
        const std::wstring script = Utils::Utf8ToWide(NOTAVION_SOURCE_DIR "/tools/forward-proxy/forward_proxy.py");
        m_Process = Utils::Process::Create(L"python3 \"" + script + L"\" --port 0");
        // The first line is "PORT <n>".
        std::string pending;
        char buffer[256];
        size_t got = 0;
        while (pending.find('\n') == std::string::npos && m_Process->ReadOutput(buffer, sizeof buffer, got))
            pending.append(buffer, got);
        if (pending.rfind("PORT ", 0) != 0) {
            ADD_FAILURE() << "the forward proxy did not start: " << pending;
            // Returning here leaves m_SessionUrl empty and m_Port 0, so Started() is false and the
            // destructor sends no DELETE, but it still stops the child.
            return;
        }
        // The text after "PORT " is not cut at the line feed; std::stoi stops at the first
        // character that is not a digit.
        m_ControlUrl = "http://127.0.0.1:" + std::to_string(std::stoi(pending.substr(5)));
    }
    const LoopbackSession session = OpenLoopbackSession(m_ControlUrl, L"", "forward proxy", kRequestSeconds);
    m_SessionUrl = session.url;
    m_Port = session.port;
}

ForwardProxy::~ForwardProxy() {
    // The session is ended while the program still runs, since the DELETE goes to that program.
    if (!m_SessionUrl.empty()) {
        const HttpReply closed = Request("DELETE", m_SessionUrl);
        if (!Succeeded(closed)) ADD_FAILURE() << "ending the forward proxy's session failed: " << Describe(closed);
    }
    if (m_Process) {
        // Closing its standard input stops the program.
        m_Process->m_InputPipe.m_Write.Reset();
        m_Process->WaitForExit(10000);
        m_Process->Close();
    }
}

std::string ForwardProxy::Address() const { return "127.0.0.1:" + std::to_string(m_Port); }

std::vector<std::string> ForwardProxy::Log() const {
    const HttpReply reply = Request("GET", m_SessionUrl + "/log");
    if (!Succeeded(reply)) {
        ADD_FAILURE() << "reading the forward proxy's log failed: " << Describe(reply);
        return {};
    }
    std::vector<std::string> lines;
    // Blank lines, such as the one after the final line feed, are dropped.
    for (std::string_view line : Utils::SplitLines(reply.body))
        if (!line.empty()) lines.emplace_back(line);
    return lines;
}

}  // namespace testsupport
