// Reads the input as a staging file: the first byte gives the room (255
// meaning no limit), the rest are the file's bytes.
//
// Invariants: at most `room` records; each begins with '{', ends with '}' and
// holds no line feed; and they are exactly the newest `room` lines that
// begin with '{' and end with '}' (one carriage return before a line end
// dropped), oldest first, as a backward scan of the bytes finds them.
#include "FuzzCheck.h"

#include "analytics/sdk/RecordStore.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <string_view>
#include <vector>

namespace {

constexpr uint8_t kUnlimitedRoom = 255;

bool IsRecordLine(std::string_view line) { return !line.empty() && line.front() == '{' && line.back() == '}'; }

// Walks the lines from the end of the file towards its start, so that it
// shares no splitting code with the reader under test.
std::deque<std::string_view> NewestRecordLines(std::string_view bytes, size_t room) {
    std::deque<std::string_view> records;
    if (bytes.empty() || room == 0) return records;
    size_t end = bytes.size();
    if (bytes.back() == '\n') --end;  // a final line feed ends the last line, it opens none
    while (true) {
        const size_t feed = end == 0 ? std::string_view::npos : bytes.rfind('\n', end - 1);
        const size_t start = feed == std::string_view::npos ? 0 : feed + 1;
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (IsRecordLine(line)) records.push_front(line);
        if (start == 0 || records.size() == room) break;
        end = start - 1;
    }
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t room = data[0] == kUnlimitedRoom ? std::numeric_limits<size_t>::max() : data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::deque<std::string> records = cv_analytics::ParseStagingRecords(bytes, room);
    FUZZ_CHECK(records.size() <= room, "no more records than room");
    for (const std::string& record : records) {
        FUZZ_CHECK(IsRecordLine(record), "each record begins with '{' and ends with '}'");
        FUZZ_CHECK(record.find('\n') == std::string::npos, "a record is one line");
    }
    const std::deque<std::string_view> expected = NewestRecordLines(bytes, room);
    FUZZ_CHECK(records.size() == expected.size(), "as many records as the newest record lines");
    FUZZ_CHECK(std::equal(records.begin(), records.end(), expected.begin()),
               "the records are the newest record lines, oldest first");
    return 0;
}
