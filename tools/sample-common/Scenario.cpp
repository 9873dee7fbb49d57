#include "Scenario.h"

#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/Pipe.h"
#include "platform/Process.h"
#include "platform/Thread.h"
#include "utils/CommandLineSplit.h"
#include "utils/Text.h"

#include <charconv>

namespace sample {

namespace {

// The escaped text as pieces: text to encode, or raw bytes.
struct Piece {
    // Raw pieces go out byte for byte. Other pieces are UTF-8 that is converted to the writer's
    // code page.
    bool raw;
    std::string bytes;
};

// Both digits must be consumed. from_chars alone would accept "4g" as 4.
bool HexByte(std::string_view digits, unsigned& value) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return error == std::errc() && end == digits.data() + digits.size();
}

std::vector<Piece> Unescape(std::string_view text) {
    std::vector<Piece> pieces;
    unsigned byte = 0;
    auto add = [&](bool raw, char c) {
        // Characters of the same kind join the current piece, and a change of kind starts a new
        // one. For example, "a\xFFb" becomes text "a", raw 0xFF and text "b".
        if (pieces.empty() || pieces.back().raw != raw) pieces.push_back({raw, ""});
        pieces.back().bytes.push_back(c);
    };
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end of the text has nothing to escape and is kept as is.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            add(false, text[i]);
            continue;
        }
        const char next = text[++i];
        if (next == 'n') add(false, '\n');
        else if (next == 'r') add(false, '\r');
        else if (next == 't') add(false, '\t');
        else if (next == '\\') add(false, '\\');
        else if (next == 'x' && i + 2 < text.size() && HexByte(text.substr(i + 1, 2), byte)) {
            // The raw byte goes out uncoded, and the two hex digits are then skipped. The bound
            // check above makes sure both digits exist.
            add(true, static_cast<char>(byte));
            i += 2;
        } else {
            // An unknown escape, or \x without two hex digits, is kept literally. "\q" stays "\q",
            // and in "\xZZ" the "ZZ" is read as plain text afterwards.
            add(false, '\\');
            add(false, next);
        }
    }
    return pieces;
}

// The whole text must be a number. Empty text, a leading '+' or trailing characters all fail.
bool ParseNumber(std::string_view text, long long& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Escapes are resolved first, so a raw byte is never reinterpreted by the code page conversion.
std::string ReportWriter::Encode(std::string_view escapedText) const {
    std::string out;
    for (const Piece& piece : Unescape(escapedText)) {
        if (piece.raw) out += piece.bytes;
        else out += Utils::ToNarrow(Utils::Utf8ToWide(piece.bytes), m_CodePage);
    }
    return out;
}

// The newline is added after encoding, as a single '\n' byte.
bool ReportWriter::Line(std::string_view escapedText) const { return Write(Encode(escapedText) + "\n"); }

// No escapes are resolved here: the UTF-8 text is only converted to the code page.
bool ReportWriter::PlainLine(std::string_view utf8Text) const {
    return Write(Utils::ToNarrow(Utils::Utf8ToWide(utf8Text), m_CodePage) + "\n");
}

bool ReportWriter::Write(std::string_view bytes) const {
    return platform::WriteStandardStream(platform::StandardStream::kOutput, bytes.data(), bytes.size());
}

bool ReportWriter::WriteError(std::string_view bytes) const {
    return platform::WriteStandardStream(platform::StandardStream::kError, bytes.data(), bytes.size());
}

namespace {

// What one command asks of the run.
enum class Outcome { kNext, kExit, kBad };

// The block is exactly 64 KiB, 8192 copies of an 8-byte line. For 100000 bytes it writes 65536
// bytes, then 34464.
void WriteFlood(const ReportWriter& writer, long long bytes, bool toError) {
    std::string block;
    while (block.size() < 64 * 1024) block += "#filler\n";
    while (bytes > 0) {
        const size_t size = bytes < static_cast<long long>(block.size()) ? static_cast<size_t>(bytes) : block.size();
        const std::string_view piece = std::string_view(block).substr(0, size);
        // A failed write ends the flood at once instead of spinning on the remaining count.
        if (!(toError ? writer.WriteError(piece) : writer.Write(piece))) return;  // the reader has gone
        bytes -= static_cast<long long>(size);
    }
}

// The argument is "C1,C2,... text". The cuts are offsets into the encoded bytes and must not
// decrease. For "3,5 abcdefg" it writes "abc", pauses, writes "de", pauses, then writes "fg".
bool WriteSplit(const ReportWriter& writer, std::string_view argument) {
    const size_t gap = argument.find(' ');
    if (gap == std::string_view::npos) return false;
    const std::string bytes = writer.Encode(argument.substr(gap + 1));
    std::vector<size_t> cuts;
    // An argument that begins with a blank has no cuts, and the whole text goes out in one write.
    for (std::string_view rest = argument.substr(0, gap); !rest.empty();) {
        const size_t comma = rest.find(',');
        long long cut = 0;
        // A cut may equal the previous one, which produces an empty write and an extra pause. An
        // empty item such as "3,,5" fails to parse.
        if (!ParseNumber(rest.substr(0, comma), cut) || cut < (cuts.empty() ? 0 : static_cast<long long>(cuts.back())) ||
            cut > static_cast<long long>(bytes.size()))
            return false;
        cuts.push_back(static_cast<size_t>(cut));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    size_t from = 0;
    for (const size_t cut : cuts) {
        // Write results are ignored, so a closed reader does not stop the split.
        writer.Write(std::string_view(bytes).substr(from, cut - from));
        from = cut;
        platform::SleepMilliseconds(kSplitPauseMs);
    }
    writer.Write(std::string_view(bytes).substr(from));
    return true;
}

// Built-in names are tested before the map, so a program command with a built-in name never runs.
// kBad means the command is unknown or its argument is malformed.
Outcome RunCommand(const std::string& command, const std::string& argument, ReportWriter& writer,
                   const std::map<std::string, ProgramCommand>& commands, int& exitCode) {
    long long number = 0;
    if (command == "encoding") {
        // A numeric code page must lie between 1 and 65535.
        if (argument == "utf8") writer.SetCodePage(Utils::kCodePageUtf8);
        else if (argument == "ansi") writer.SetCodePage(Utils::kCodePageAnsi);
        else if (ParseNumber(argument, number) && number > 0 && number < 65536) writer.SetCodePage(static_cast<uint32_t>(number));
        else return Outcome::kBad;
    } else if (command == "line") {
        // "line" ends the text with a newline, while "write" below does not.
        writer.Line(argument);
    } else if (command == "write") {
        writer.Write(writer.Encode(argument));
    } else if (command == "split") {
        if (!WriteSplit(writer, argument)) return Outcome::kBad;
    } else if (command == "stderr") {
        writer.WriteError(writer.Encode(argument) + "\n");
    } else if (command == "flood" || command == "flood-stderr") {
        if (!ParseNumber(argument, number) || number < 0) return Outcome::kBad;
        WriteFlood(writer, number, command == "flood-stderr");
    } else if (command == "sleep") {
        // The upper bound keeps the value within the uint32_t that SleepMilliseconds takes.
        if (!ParseNumber(argument, number) || number < 0 || number > UINT32_MAX) return Outcome::kBad;
        platform::SleepMilliseconds(static_cast<uint32_t>(number));
    } else if (command == "wait-for") {
        constexpr uint32_t kPollMs = 50;
        const std::wstring path = Utils::Utf8ToWide(argument);
        // After kMaxWaitMs the wait gives up silently and the scenario goes on; a missing file is
        // not an error.
        for (uint32_t waited = 0; !platform::PathExists(path) && waited < kMaxWaitMs; waited += kPollMs)
            platform::SleepMilliseconds(kPollMs);
    } else if (command == "spawn") {
        // The program inherits this one's output and error pipes, as a
        // product that a package starts at its end does.
        std::wstring commandLine = Utils::Utf8ToWide(argument);
        // The process information is not used afterwards, and the started program is not waited
        // for.
        platform::ProcessInformation started;
        uint32_t error = 0;
        if (!platform::SpawnProcess(commandLine, Utils::SplitCommandLine(commandLine), platform::OwnStandardStreams(),
                                    started, error))
            return Outcome::kBad;
    } else if (command == "exit") {
        if (!ParseNumber(argument, number)) return Outcome::kBad;
        // exit stops the scenario at once, and later lines are never read.
        exitCode = static_cast<int>(number);
        return Outcome::kExit;
    } else if (const auto found = commands.find(command); found != commands.end()) {
        // Whatever the program's command does, the run goes on to the next line.
        found->second(argument, writer);
    } else {
        return Outcome::kBad;
    }
    return Outcome::kNext;
}

}  // namespace

int RunScenario(std::string_view text, const std::map<std::string, ProgramCommand>& commands) {
    ReportWriter writer;
    for (std::string_view line : Utils::SplitLines(text)) {
        // Empty lines and lines starting with '#' are skipped. A line without a blank is a command
        // with an empty argument.
        if (line.empty() || line.front() == '#') continue;
        const size_t blank = line.find(' ');
        const std::string command(line.substr(0, blank));
        const std::string argument(blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1));
        int exitCode = 0;
        switch (RunCommand(command, argument, writer, commands, exitCode)) {
            case Outcome::kNext:
                break;
            case Outcome::kExit:
                return exitCode;
            case Outcome::kBad:
                // A bad line is named on standard error, and the run ends with exit code 3.
                // Reaching the end without "exit" gives 0.
                writer.WriteError("scenario: cannot run \"" + std::string(line) + "\"\n");
                return 3;
        }
    }
    return 0;
}

std::string LoadScenario(const std::wstring& variable, const std::string& fallback) {
    const std::wstring path = platform::ReadEnvironmentVariable(variable);
    // An unset or empty variable selects the built-in scenario.
    if (path.empty()) return fallback;
    std::string text;
    // A file that cannot be read, or is too large, is replaced by a scenario that prints an error
    // line and exits with 4, so the failure shows in the program's own output.
    if (!platform::ReadWholeFile(path, text) || text.size() > kMaxScenarioBytes)
        return "line Error=scenario file " + Utils::WideToUtf8(path) + " cannot be read\nexit 4\n";
    return text;
}

}  // namespace sample
