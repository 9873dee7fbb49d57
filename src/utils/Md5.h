#pragma once
// MD5 (RFC 1321) digests as 32 lower-case hexadecimal digits, computed with
// the LZMA SDK's Md5.c.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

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

// A digest computed on a thread of its own, so that a download goes on
// receiving and writing while the bytes before are hashed. The owner hands
// over blocks in order; at most kMaxQueuedBlocks wait to be hashed, and a
// Submit beyond that waits for room. Used by one thread at a time.
class Md5Pipeline {
public:
    static constexpr size_t kMaxQueuedBlocks = 4;

    // Starts the hashing thread; without one (the system refuses) blocks
    // are hashed on the submitting thread.
    Md5Pipeline();
    // Drops what is still queued and waits for the thread.
    ~Md5Pipeline();
    Md5Pipeline(const Md5Pipeline&) = delete;
    Md5Pipeline& operator=(const Md5Pipeline&) = delete;

    void Submit(std::string block);
    // Feeds the file at path from its start; false (state unusable) when it
    // cannot be read.
    bool SubmitFile(const std::wstring& path);
    uint64_t BytesSubmitted() const { return m_Submitted; }
    // Waits until every block is hashed; the digest of them all.
    std::string FinishHex();

private:
    void Work();

    Md5Hasher m_Hasher;  // the thread's, until FinishHex has waited for it
    uint64_t m_Submitted = 0;
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::deque<std::string> m_Queue;  // guarded by m_Lock, as are the two below
    bool m_Busy = false;              // the thread is hashing a block it took
    bool m_Stopping = false;
    std::thread m_Thread;
};

std::string Md5Hex(std::string_view data);

// The digest of the file at path, read in kFileBlockBytes blocks; empty
// when the file cannot be opened or read.
std::string GetFileMd5(const std::wstring& path);
constexpr size_t kFileBlockBytes = 64 * 1024;

}  // namespace Utils
