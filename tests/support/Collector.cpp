/*
 * Runs a collector for one test and hands back the records it accepted. When the shared-collector
 * variable is empty, the collector is a python3 child that picks its own port and writes records
 * to a file in a temporary folder. Otherwise it is a session on the shared collector, reached over
 * HTTP. m_Process marks the child mode and m_SessionUrl the session mode. StopAndReadRecords
 * dispatches on whichever is set and clears it, so the destructor stops nothing a second time.
 */
#include "support/Collector.h"

#include "support/LoopbackHttp.h"

#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "utils/Text.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {

constexpr const wchar_t* kSharedCollectorVariable = L"NOTAVION_SHARED_COLLECTOR";
// A session's records are what a test uploaded; far more means a runaway.
constexpr size_t kMaxReplyBytes = 64 * 1024 * 1024;
// The shared collector answers at once; this only bounds a hung one.
constexpr long kRequestSeconds = 20;

HttpReply Request(const char* method, const std::string& url) {
    return LoopbackRequest(method, url, "", kRequestSeconds, kMaxReplyBytes);
}

std::vector<std::string> NonEmptyLines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::string_view line : Utils::SplitLines(text))
        if (!line.empty()) lines.emplace_back(line);
    return lines;
}

}  // namespace

Collector::Collector(const std::wstring& options) {
    // An empty value selects a child collector; any other value is taken as the shared collector's
    // control URL.
    const std::wstring shared = platform::ReadEnvironmentVariable(kSharedCollectorVariable);
    if (shared.empty()) StartChild(options);
    else OpenSession(Utils::WideToUtf8(shared), options);
}

Collector::~Collector() {
    // Records the test never read are fetched and dropped here, so that the child still ends and
    // the session is still closed.
    if (m_Process || !m_SessionUrl.empty()) StopAndReadRecords();
}

std::string Collector::Url() const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/collect"; }

std::vector<std::string> Collector::StopAndReadRecords() {
    if (m_Process) return StopChild();
    if (!m_SessionUrl.empty()) return CloseSession();
    return {};
}

void Collector::StartChild(const std::wstring& options) {
    const std::wstring script = Utils::Utf8ToWide(NOTAVION_SOURCE_DIR "/tools/collector/collector.py");
    m_RecordsFolder = std::make_unique<TempFolder>();
    const std::wstring records = *m_RecordsFolder / L"records.jsonl";
    // --port 0 lets the child choose a free port, which it reports on its first output line. The
    // options are appended unquoted, so they split like the rest of the command line.
    m_Process = Utils::Process::Create(L"python3 \"" + script + L"\" --port 0 --records \"" + records + L"\" " + options);
    // The first line is "PORT <n>".
    char buffer[256];
    size_t got = 0;
    // A single read may bring more than the first line, so the loop stops at the first line feed.
    // Any text after it stays in m_Pending.
    while (m_Pending.find('\n') == std::string::npos && m_Process->ReadOutput(buffer, sizeof buffer, got))
        m_Pending.append(buffer, got);
    const size_t end = m_Pending.find('\n');
    // On failure m_Port stays 0, so Started() is false, but m_Process stays set and StopChild
    // still runs later.
    if (m_Pending.rfind("PORT ", 0) != 0 || end == std::string::npos) {
        ADD_FAILURE() << "the collector did not start: " << m_Pending;
        return;
    }
    // For "PORT 8123\n", end is 9 and substr(5, 4) gives "8123".
    m_Port = std::stoi(m_Pending.substr(5, end - 5));
    m_Pending.erase(0, end + 1);
}

std::vector<std::string> Collector::StopChild() {
    // Closing its standard input stops the collector; its output then ends.
    m_Process->m_InputPipe.m_Write.Reset();
    char buffer[4096];
    size_t got = 0;
    while (m_Process->ReadOutput(buffer, sizeof buffer, got)) m_Pending.append(buffer, got);
    m_Process->WaitForExit(10000);
    m_Process->Close();
    m_Process.reset();
    std::string records;
    platform::ReadWholeFile(*m_RecordsFolder / L"records.jsonl", records);  // none: nothing arrived
    m_RecordsFolder.reset();
    return NonEmptyLines(records);
}

void Collector::OpenSession(const std::string& sharedUrl, const std::wstring& options) {
    const LoopbackSession session = OpenLoopbackSession(sharedUrl, options, "shared collector", kRequestSeconds);
    m_SessionUrl = session.url;
    m_Port = session.port;
}

std::vector<std::string> Collector::CloseSession() {
    // The records are fetched before the DELETE that ends the session.
    const HttpReply records = Request("GET", m_SessionUrl + "/records");
    const HttpReply closed = Request("DELETE", m_SessionUrl);
    m_SessionUrl.clear();
    if (!records.error.empty() || records.status != 200)
        ADD_FAILURE() << "reading the collector's records failed: " << Describe(records);
    if (!closed.error.empty() || closed.status != 200)
        ADD_FAILURE() << "ending the collector's session failed: " << Describe(closed);
    // A failed read yields no records, rather than the error body.
    return records.status == 200 ? NonEmptyLines(records.body) : std::vector<std::string>();
}

}  // namespace testsupport
