/*
 * Ties ChildStreamReader, LineAssembler and ParseLines together: each ReadOnce takes one chunk,
 * completes the lines it ends and parses them. The two loops below decide when to stop.
 * ReadUntilResult stops at the first result, and ReadAllReports reads on to the end and only arms
 * the deadline.
 */
#include "install/ReportReader.h"

#include "platform/Thread.h"

namespace install {

ReportReader::ReportReader(Utils::ChildStreams& child, const uint32_t& codePage, LineParser parse,
                           const ExitDeadline* deadline)
    : m_Reader(child, Utils::ChildStream::kOutput, deadline), m_CodePage(codePage), m_Parse(std::move(parse)) {}

bool ReportReader::ReadOnce(int& result) {
    char buffer[kReadChunkBytes];
    size_t got = 0;
    // m_Lines holds only the lines of this call, so a line's result is never counted twice.
    m_Lines.clear();
    const bool more = m_Reader.Read(buffer, sizeof buffer, got);
    if (more) {
        m_Assembler.Append(buffer, got, m_Lines);
    } else {
        // The output is over: what is left is the last line.
        std::string last;
        if (m_Assembler.TakeUnterminated(last)) m_Lines.push_back(std::move(last));
    }
    result = ParseLines(m_Lines, m_CodePage, m_Parse);
    return more;
}

bool ReadUntilResult(Utils::ChildStreams& child, const uint32_t& codePage, const LineParser& parse,
                     uint32_t pollMs) {
    // No deadline is given here, so this reading ends only when the output closes or the child has
    // exited and its pipe is drained.
    ReportReader reader(child, codePage, parse);
    for (;;) {
        int result = 0;
        const bool more = reader.ReadOnce(result);
        if (result != 0) return true;
        if (!more) return false;
        // Once the child has ended, what it left is read without pauses.
        if (!child.HasExited()) platform::SleepMilliseconds(pollMs);
    }
}

bool ReadAllReports(Utils::ChildStreams& child, const uint32_t& codePage, const LineParser& parse,
                    ExitDeadline& deadline, std::chrono::milliseconds exitWait) {
    ReportReader reader(child, codePage, parse, &deadline);
    bool reported = false;
    for (bool more = true; more;) {
        int result = 0;
        more = reader.ReadOnce(result);
        // Only the first result arms the deadline, so a later result line cannot give the child
        // more time.
        if (result != 0 && !reported) {
            reported = true;
            deadline.ArmIn(exitWait);
        }
    }
    return reported;
}

}  // namespace install
