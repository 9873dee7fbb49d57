#pragma once
// Reads a child's report lines from its standard output, the way both
// runners do: reads of at most kReadChunkBytes, assembled into whole lines,
// each decoded with the code page in force when its turn comes and parsed.
// The output is over when the child has closed it, or once the child has
// exited and what it left in the pipe is read (ChildStreamReader).
#include "install/ChildStreamReader.h"
#include "install/ReportLines.h"
#include "utils/Process.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace install {

// A runner's parser for one decoded line: 0, or its final result.
using LineParser = std::function<int(const std::wstring&)>;

class ReportReader {
public:
    // parse may change codePage (an "Encode=" line) for the lines after it.
    // child, codePage and deadline (when given) must outlive the reader.
    ReportReader(Utils::ChildStreams& child, const uint32_t& codePage, LineParser parse,
                 const ExitDeadline* deadline = nullptr);

    // One read (possibly of nothing) and the lines it completes; once the
    // output is over, the last line without a line feed. Returns false when
    // the output is over. result: the last parse result other than 0 among
    // those lines, else 0.
    bool ReadOnce(int& result);

private:
    ChildStreamReader m_Reader;
    const uint32_t& m_CodePage;
    const LineParser m_Parse;
    LineAssembler m_Assembler;
    std::vector<std::string> m_Lines;
};

// The package runner's reading: until a line gives a final result (true)
// or the output is over (false). Between reads, while the child runs, it
// pauses pollMs, as the runner looks at its child that often.
bool ReadUntilResult(Utils::ChildStreams& child, const uint32_t& codePage, const LineParser& parse,
                     uint32_t pollMs);

// The uninstaller runner's reading: everything until the output is over,
// so that a result line written just before the exit is not lost. True
// when a line gave a final result; the first such line sets deadline
// exitWait ahead, and the output is over once it has passed.
bool ReadAllReports(Utils::ChildStreams& child, const uint32_t& codePage, const LineParser& parse,
                    ExitDeadline& deadline, std::chrono::milliseconds exitWait);

}  // namespace install
