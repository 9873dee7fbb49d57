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
}  // namespace

bool ReadPayload(const std::wstring& path, std::vector<PayloadFile>& files, std::string& error) {
    std::string program;
    int64_t size = 0;
    if (!platform::QueryFileSize(path, size) || size < 0 || static_cast<uint64_t>(size) > kMaxProgramBytes ||
        !platform::ReadWholeFile(path, program)) {
        error = "cannot read " + Utils::WideToUtf8(path);
        return false;
    }
    const std::string_view all(program);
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
