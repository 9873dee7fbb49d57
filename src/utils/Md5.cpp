#include "utils/Md5.h"

#include "platform/InputFile.h"

#include <system_error>
#include <utility>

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
    Md5_Init(&m_State->md5);
    m_Bytes = 0;
    return hex;
}

Md5Pipeline::Md5Pipeline() {
    try {
        m_Thread = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
        // Submit hashes in place.
    }
}

Md5Pipeline::~Md5Pipeline() {
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Stopping = true;
        m_Queue.clear();
    }
    m_Changed.notify_all();
    if (m_Thread.joinable()) m_Thread.join();
}

void Md5Pipeline::Submit(std::string block) {
    m_Submitted += block.size();
    if (!m_Thread.joinable()) {
        m_Hasher.Update(block.data(), block.size());
        return;
    }
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Changed.wait(lock, [this] { return m_Queue.size() < kMaxQueuedBlocks; });
    m_Queue.push_back(std::move(block));
    m_Changed.notify_all();
}

bool Md5Pipeline::SubmitFile(const std::wstring& path) {
    return ForEachFileBlock(path, [this](std::string block) { Submit(std::move(block)); });
}

std::string Md5Pipeline::FinishHex() {
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Changed.wait(lock, [this] { return m_Queue.empty() && !m_Busy; });
    }
    m_Submitted = 0;
    return m_Hasher.FinishHex();
}

void Md5Pipeline::Work() {
    std::unique_lock<std::mutex> lock(m_Lock);
    for (;;) {
        m_Changed.wait(lock, [this] { return m_Stopping || !m_Queue.empty(); });
        if (m_Stopping) return;
        std::string block = std::move(m_Queue.front());
        m_Queue.pop_front();
        m_Busy = true;
        m_Changed.notify_all();  // room for the submitter
        lock.unlock();
        m_Hasher.Update(block.data(), block.size());
        lock.lock();
        m_Busy = false;
        m_Changed.notify_all();  // FinishHex may be waiting
    }
}

std::string GetFileMd5(const std::wstring& path) {
    Md5Hasher hasher;
    return hasher.UpdateFromFile(path) ? hasher.FinishHex() : std::string();
}

}  // namespace Utils
