#include "install/ReportReader.h"

namespace install {

ReportReader::ReportReader(Utils::Process& process, const uint32_t& codePage,
                           std::function<int(const std::wstring&)> parse)
    : m_Process(process), m_CodePage(codePage), m_Parse(std::move(parse)) {}

bool ReportReader::ReadOnce(int& result) {
    char buffer[kReadChunkBytes];
    size_t got = 0;
    m_Lines.clear();
    const bool more = m_Process.ReadOutput(buffer, sizeof buffer, got);
    if (more) {
        m_Assembler.Append(buffer, got, m_Lines);
    } else {
        // Every writer has closed the output: what is left is the last line.
        std::string last;
        if (m_Assembler.TakeUnterminated(last)) m_Lines.push_back(std::move(last));
    }
    result = ParseLines(m_Lines, m_CodePage, m_Parse);
    return more;
}

void DiscardOutput(Utils::Process& process) {
    char buffer[kReadChunkBytes];
    size_t got = 0;
    while (process.ReadOutput(buffer, sizeof buffer, got)) {
    }
}

}  // namespace install
