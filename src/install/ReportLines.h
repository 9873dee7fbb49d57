#pragma once
// The report-line protocol that the package and the previous version's
// uninstaller speak on their standard output: key=value lines ended by a
// line feed, in a code page that an "Encode=" line may change.
//
// A line can arrive in several reads, and a multi-byte character can be cut
// between them, so bytes are first assembled into whole lines and only a
// whole line is decoded and parsed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace install {

// The most a runner reads from the child at once.
constexpr size_t kReadChunkBytes = 1024;
// Text values are passed on with at most this many characters; a longer
// value is cut there.
constexpr size_t kMaxValueChars = 771;
// A line is kept up to this many bytes (room for the longest key and a
// value of kMaxValueChars characters in any code page); the bytes after
// them, up to the line feed, are dropped, so a child that never ends its
// line cannot make the runner hold more.
constexpr size_t kMaxLineBytes = 8 * 1024;

// Cuts the child's output into lines at line feeds. Each read is taken up
// to its first zero byte. A carriage return before the line feed stays in
// the line; the line feed does not.
class LineAssembler {
public:
    // Adds the bytes of one read and appends every line they complete.
    void Append(const char* data, size_t size, std::vector<std::string>& lines);
    // The last line, when the output ended without a line feed; false when
    // nothing is left.
    bool TakeUnterminated(std::string& line);

private:
    std::string m_Line;
    bool m_Overlong = false;  // the current line passed kMaxLineBytes
};

// Decodes each line with the code page in force when its turn comes (the
// parse of an "Encode=" line changes it for the lines after it) and parses
// it. Returns the last result other than 0, or 0.
int ParseLines(const std::vector<std::string>& lines, const uint32_t& codePage,
               const std::function<int(const std::wstring&)>& parse);

// The lines of a decoded text: split at line feeds, a final line without a
// line feed included, carriage returns kept.
std::vector<std::wstring_view> SplitReportLines(std::wstring_view text);

// When line begins with key (case-sensitive), sets value to the rest of the
// line and returns true.
bool MatchKey(std::wstring_view line, std::wstring_view key, std::wstring_view& value);

// A text value as it is passed on: the value cut to kMaxValueChars.
std::wstring ValueText(std::wstring_view value);

// value without white space (blank, tab, CR, LF, VT, FF) at both ends.
std::wstring_view TrimSpace(std::wstring_view value);

// A decimal number as "%lf" reads it at the start of value: leading white
// space, an optional sign, digits with an optional fraction and exponent.
// 0.0 when none can be read; an infinite or undefined number also counts as
// none, since the window computes its progress bar from it.
double ScanDecimal(std::wstring_view value);

// A whole number as "%d" reads it at the start of text (leading white
// space, an optional sign, digits), as 32 bits: digits beyond them wrap, and
// a negative number gives its two's-complement pattern. On success text is
// left after the digits; false (text untouched) when no number is there.
bool ScanInt(std::wstring_view& text, uint32_t& bits);

// A whole number as "%d" reads it at the start of value, taken as the
// 32-bit pattern an unsigned field receives ("-1" gives 4294967295); digits
// beyond 32 bits wrap. 0 when none can be read.
uint32_t ScanInt32Bits(std::wstring_view value);

// The standard string-to-int conversion of value (leading white space, a
// sign, digits, anything after ignored) as an unsigned code page; 0 when it
// holds no number or the number does not fit a signed 32-bit int.
uint32_t ScanCodePageNumber(std::wstring_view value);

}  // namespace install
