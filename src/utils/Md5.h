#pragma once
// MD5 (RFC 1321) digests as 32 lower-case hexadecimal digits, computed with
// the LZMA SDK's Md5.c.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class HeldFile;
}

namespace Utils {

// A digest fed in pieces, so that bytes can be hashed as they are written.
class Md5Hasher {
public:
    Md5Hasher();
    ~Md5Hasher();
    Md5Hasher(const Md5Hasher&) = delete;
    Md5Hasher& operator=(const Md5Hasher&) = delete;

    void Update(const void* data, size_t size);
    // Feeds the file at path from its start; false (state unusable) when it
    // cannot be read.
    bool UpdateFromFile(const std::wstring& path);
    uint64_t BytesHashed() const { return m_Bytes; }
    // The digest of everything fed; the hasher then starts afresh.
    std::string FinishHex();

private:
    struct State;
    std::unique_ptr<State> m_State;
    uint64_t m_Bytes = 0;
};

std::string Md5Hex(std::string_view data);

// The digest of the file at path, read in kFileBlockBytes blocks; empty
// when the file cannot be opened or read.
std::string GetFileMd5(const std::wstring& path);
constexpr size_t kFileBlockBytes = 64 * 1024;

// The digest of a held file, read through its hold from its first byte in
// kHeldBlockBytes blocks: the digest of the very bytes that will run.
// Empty when it cannot be read.
std::string GetHeldFileMd5(const platform::HeldFile& file);
constexpr size_t kHeldBlockBytes = 256 * 1024;

}  // namespace Utils
