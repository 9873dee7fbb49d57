#pragma once
// Reads a child's report lines from its standard output, the way both
// runners do: reads of at most kReadChunkBytes, assembled into whole lines,
// each decoded with the code page in force when its turn comes and parsed.
#include "install/ReportLines.h"
#include "utils/Process.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace install {

class ReportReader {
public:
    // parse: the runner's parser for one line; it may change codePage (an
    // "Encode=" line) for the lines after it. process and codePage must
    // outlive the reader.
    ReportReader(Utils::Process& process, const uint32_t& codePage, std::function<int(const std::wstring&)> parse);

    // One blocking read and the lines it completes; once the output has
    // ended, the last line without a line feed. Returns false when the
    // output has ended. result: the last parse result other than 0 among
    // those lines, else 0.
    bool ReadOnce(int& result);

private:
    Utils::Process& m_Process;
    const uint32_t& m_CodePage;
    const std::function<int(const std::wstring&)> m_Parse;
    LineAssembler m_Assembler;
    std::vector<std::string> m_Lines;
};

// Reads and discards the child's standard output until every writer has
// closed it.
void DiscardOutput(Utils::Process& process);

}  // namespace install
