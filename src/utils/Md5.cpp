#include "utils/Md5.h"

#include "platform/InputFile.h"

#include <vector>

extern "C" {
#include <Md5.h>
}

namespace Utils {

namespace {

std::string FinalHex(CMd5& state) {
    Byte digest[MD5_DIGEST_SIZE];
    Md5_Final(&state, digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (Byte b : digest) {
        hex.push_back(kHex[b >> 4]);
        hex.push_back(kHex[b & 15]);
    }
    return hex;
}

}  // namespace

std::string Md5Hex(std::string_view data) {
    CMd5 state;
    Md5_Init(&state);
    Md5_Update(&state, reinterpret_cast<const Byte*>(data.data()), data.size());
    return FinalHex(state);
}

std::string GetFileMd5(const std::wstring& path) {
    platform::InputFile file;
    if (!file.Open(path)) return {};
    CMd5 state;
    Md5_Init(&state);
    std::vector<Byte> block(kFileBlockBytes);
    for (;;) {
        size_t got = 0;
        if (!file.Read(block.data(), block.size(), got)) return {};
        if (got == 0) break;
        Md5_Update(&state, block.data(), got);
    }
    return FinalHex(state);
}

}  // namespace Utils
