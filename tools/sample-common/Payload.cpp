#include "Payload.h"

#include "platform/AppendFile.h"
#include "platform/FileSystem.h"
#include "utils/Text.h"

#include <charconv>
#include <string_view>

namespace sample {

namespace {
constexpr std::string_view kMagic = "NOTAVION-PAYLOAD";
constexpr size_t kIndexSizeBytes = 4;
// A program with its payload is a few megabytes; anything far larger is
// not one of ours.
constexpr size_t kMaxProgramBytes = 256 * 1024 * 1024;
uint32_t Word32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// A signed Windows program carries its signature (the certificate table of
// its security directory) after everything else, the payload included, and
// the signing tool pads what comes before it to 8 bytes: the payload ends
// where the table begins, less that padding. Anything else is as it is.
std::string_view WithoutSignature(std::string_view file) {
    constexpr size_t kHeaderOffsetAt = 0x3C;
    constexpr size_t kOptionalHeaderAt = 4 + 20;      // after "PE\0\0" and the file header
    constexpr size_t kSecurityEntry = 4;              // index among the data directories
    if (file.size() < kHeaderOffsetAt + 4 || file.substr(0, 2) != "MZ") return file;
    const size_t header = Word32(file, kHeaderOffsetAt);
    if (header > file.size() || file.size() - header < kOptionalHeaderAt + 2 || file.substr(header, 4) != std::string_view("PE\0\0", 4))
        return file;
    const size_t optional = header + kOptionalHeaderAt;
    const unsigned magic = static_cast<unsigned char>(file[optional]) | static_cast<unsigned char>(file[optional + 1]) << 8;
    const size_t directories = optional + (magic == 0x20b ? 112 : 96);
    const size_t entry = directories + kSecurityEntry * 8;
    if (entry + 8 > file.size()) return file;
    const size_t tableAt = Word32(file, entry);
    const size_t tableSize = Word32(file, entry + 4);
    if (tableAt == 0 || tableSize == 0 || tableAt > file.size() || file.size() - tableAt != tableSize) return file;
    std::string_view before = file.substr(0, tableAt);
    for (int pad = 0; pad < 7 && !before.empty() && before.back() == '\0'; ++pad) before.remove_suffix(1);
    return before;
}

}  // namespace

bool ReadPayload(const std::wstring& path, std::vector<PayloadFile>& files, std::string& error) {
    std::string program;
    int64_t size = 0;
    if (!platform::QueryFileSize(path, size) || size < 0 || static_cast<uint64_t>(size) > kMaxProgramBytes ||
        !platform::ReadWholeFile(path, program)) {
        error = "cannot read " + Utils::WideToUtf8(path);
        return false;
    }
    const std::string_view all = WithoutSignature(program);
    if (all.size() < kMagic.size() + kIndexSizeBytes || all.substr(all.size() - kMagic.size()) != kMagic) {
        error = "no payload";
        return false;
    }
    const size_t sizeAt = all.size() - kMagic.size() - kIndexSizeBytes;
    uint32_t indexSize = 0;
    for (size_t i = 0; i < kIndexSizeBytes; ++i)
        indexSize |= static_cast<uint32_t>(static_cast<unsigned char>(all[sizeAt + i])) << (8 * i);
    if (indexSize > sizeAt) {
        error = "damaged payload index";
        return false;
    }
    const size_t indexAt = sizeAt - indexSize;
    std::vector<std::pair<std::string, size_t>> entries;
    size_t total = 0;
    for (std::string_view index = all.substr(indexAt, indexSize); !index.empty();) {
        const size_t end = index.find('\n');
        const std::string_view line = index.substr(0, end);
        index = end == std::string_view::npos ? std::string_view() : index.substr(end + 1);
        const size_t tab = line.find('\t');
        size_t fileSize = 0;
        if (tab == std::string_view::npos || tab == 0 ||
            std::from_chars(line.data() + tab + 1, line.data() + line.size(), fileSize).ec != std::errc() ||
            fileSize > indexAt - total) {
            error = "damaged payload index";
            return false;
        }
        entries.emplace_back(std::string(line.substr(0, tab)), fileSize);
        total += fileSize;
    }
    size_t at = indexAt - total;
    files.clear();
    for (const auto& [name, fileSize] : entries) {
        files.push_back({name, std::string(all.substr(at, fileSize))});
        at += fileSize;
    }
    return true;
}

}  // namespace sample
