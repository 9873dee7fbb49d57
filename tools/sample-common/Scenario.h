#pragma once
// The scripted behaviour of the stand-in package and uninstaller: which
// report lines they print, in which encoding, cut into which writes, with
// which pauses, and how they end.
//
// A scenario is a UTF-8 text file, one command per line ('#' starts a
// comment line, blank lines are skipped):
//
//   encoding utf8|ansi|<code page>   how the text of later commands is encoded
//                                    (ANSI until the first such command)
//   line <text>                      the text and a line feed, in one write
//   write <text>                     the text alone, in one write
//   split <p1,p2,...> <text>         the encoded text cut at these byte
//                                    offsets, one write per piece, kSplitPauseMs apart
//   stderr <text>                    the text and a line feed on standard error
//   flood <bytes>                    that many bytes of "#filler" lines
//   flood-stderr <bytes>             the same on standard error
//   sleep <ms>
//   wait-for <path>                  waits until a file exists at path (at
//                                    most kMaxWaitMs)
//   exit <code>                      ends the program at once with that code
//   spawn <command line>             starts that program sharing this one's
//                                    standard streams, and goes on without
//                                    waiting for it
//   <program command> [argument]     what the program itself offers
//                                    (install, uninstall, options, ...)
//
// In a text, \n \r \t \\ stand for themselves and \xHH for one raw byte,
// written as it is whatever the encoding; "\x00" writes a zero byte.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sample {

constexpr uint32_t kSplitPauseMs = 300;
constexpr uint32_t kMaxWaitMs = 10 * 60 * 1000;
// A scenario file larger than this is refused.
constexpr size_t kMaxScenarioBytes = 1024 * 1024;

// Writes report lines to standard output in the current encoding.
class ReportWriter {
public:
    void SetCodePage(uint32_t codePage) { m_CodePage = codePage; }
    // The bytes of an escaped scenario text in the current encoding.
    std::string Encode(std::string_view escapedText) const;
    // One line: Encode(escapedText) and a line feed, in one write.
    bool Line(std::string_view escapedText) const;
    // A line of plain (unescaped) UTF-8 text, as the programs' own reports.
    bool PlainLine(std::string_view utf8Text) const;
    bool Write(std::string_view bytes) const;
    bool WriteError(std::string_view bytes) const;

private:
    uint32_t m_CodePage = 0;  // the system's ANSI code page, as a package writes by default
};

// A command the program adds to the scenario language; argument is the rest
// of the line (possibly empty).
using ProgramCommand = std::function<void(const std::string& argument, ReportWriter& writer)>;

// Runs the scenario text. Returns the exit code: that of an "exit" command,
// otherwise 0; a line that cannot be understood is reported on standard
// error and ends the run with 3.
int RunScenario(std::string_view text, const std::map<std::string, ProgramCommand>& commands);

// The scenario named by the environment variable (a file path), or
// fallback when the variable is not set. An unreadable or oversized file
// gives a scenario that reports the problem as an Error= line and exits 4.
std::string LoadScenario(const std::wstring& variable, const std::string& fallback);

}  // namespace sample
