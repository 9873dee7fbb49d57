/*
 * Computes MD5 digests through the C Md5 functions and writes them as lower-case hex. Md5Hasher
 * keeps one state behind a pointer, and the file helpers feed that state block by block.
 */
#include "utils/Md5.h"

#include "platform/HeldFile.h"
#include "platform/InputFile.h"

#include <utility>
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
        // High nibble first, so the byte 0xA5 becomes "a5" and the 16-byte digest gives 32 digits.
        hex.push_back(kHex[b >> 4]);
        hex.push_back(kHex[b & 15]);
    }
    return hex;
}

// Hands the file at path to take in kFileBlockBytes blocks from its start;
// false when it cannot be opened or read.
template <typename Take>
bool ForEachFileBlock(const std::wstring& path, Take take) {
    platform::InputFile file;
    if (!file.Open(path)) return false;
    for (;;) {
        std::string block(kFileBlockBytes, '\0');
        size_t got = 0;
        if (!file.Read(block.data(), block.size(), got)) return false;
        // A read of zero bytes marks the end of the file. A failed read returns false even when
        // earlier blocks were already taken.
        if (got == 0) return true;
        block.resize(got);
        take(std::move(block));
    }
}

}  // namespace

std::string Md5Hex(std::string_view data) {
    CMd5 state;
    Md5_Init(&state);
    Md5_Update(&state, reinterpret_cast<const Byte*>(data.data()), data.size());
    return FinalHex(state);
}

struct Md5Hasher::State {
    CMd5 md5;
};

Md5Hasher::Md5Hasher() : m_State(std::make_unique<State>()) { Md5_Init(&m_State->md5); }

Md5Hasher::~Md5Hasher() = default;

void Md5Hasher::Update(const void* data, size_t size) {
    Md5_Update(&m_State->md5, static_cast<const Byte*>(data), size);
    m_Bytes += size;
}

bool Md5Hasher::UpdateFromFile(const std::wstring& path) {
    return ForEachFileBlock(path, [this](std::string block) { Update(block.data(), block.size()); });
}

std::string Md5Hasher::FinishHex() {
    std::string hex = FinalHex(m_State->md5);
    // Reinitialising after the final step lets the same hasher start a new digest, with its byte
    // count reset.
    Md5_Init(&m_State->md5);
    m_Bytes = 0;
    return hex;
}

std::string GetFileMd5(const std::wstring& path) {
    Md5Hasher hasher;
    // A failed read yields an empty string, not the digest of the part that was read.
    return hasher.UpdateFromFile(path) ? hasher.FinishHex() : std::string();
}

std::string GetHeldFileMd5(const platform::HeldFile& file) {
    Md5Hasher hasher;
    std::vector<char> block(kHeldBlockBytes);
    for (uint64_t offset = 0;;) {
        size_t got = 0;
        // Reads are addressed by an offset that each returned count advances, not by a file
        // position.
        if (!file.ReadAt(offset, block.data(), block.size(), got)) return {};
        if (got == 0) return hasher.FinishHex();
        hasher.Update(block.data(), got);
        offset += got;
    }
}

}  // namespace Utils
