#include "ui/toolkit/archive/SkinArchive.h"

#include "platform/FileSystem.h"
#include "utils/Text.h"

#include <7z.h>
#include <7zCrc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The SDK's CRC table, built once before the first archive is read (the
// SDK asks for one call before any CRC function).
void EnsureCrcTable() {
    static const bool built = (CrcGenerateTable(), true);
    (void)built;
}

// ILookInStream over a caller's bytes, handing out pointers into them
// (Look) instead of copying through a look-ahead buffer. Every callback
// keeps the position within [0, size] for reads: a position past the end
// (a seek there is allowed) reads nothing, which the SDK reports as an
// unexpected end of input. The callbacks neither allocate nor throw.
struct MemoryLookStream {
    ILookInStream vt;  // first member: the SDK's pointer is this object's address
    const Byte* data;
    size_t size;
    UInt64 position;

    static MemoryLookStream& Of(ILookInStreamPtr p) {
        return *const_cast<MemoryLookStream*>(reinterpret_cast<const MemoryLookStream*>(p));
    }
    size_t Available() const { return position < size ? size - static_cast<size_t>(position) : 0; }

    // Look: "(output(*size) > input(*size)) is not allowed"; an output of 0
    // for a non-zero input means the end.
    static SRes Look(ILookInStreamPtr p, const void** buf, size_t* count) {
        MemoryLookStream& self = Of(p);
        const size_t available = self.Available();
        if (*count > available) *count = available;
        *buf = available != 0 ? self.data + static_cast<size_t>(self.position) : self.data;
        return SZ_OK;
    }
    // Skip: offset is at most what the last Look gave, so it stays inside.
    static SRes Skip(ILookInStreamPtr p, size_t offset) {
        MemoryLookStream& self = Of(p);
        self.position += std::min(offset, self.Available());
        return SZ_OK;
    }
    static SRes Read(ILookInStreamPtr p, void* buf, size_t* count) {
        MemoryLookStream& self = Of(p);
        const size_t available = self.Available();
        if (*count > available) *count = available;
        if (*count != 0) std::memcpy(buf, self.data + static_cast<size_t>(self.position), *count);
        self.position += *count;
        return SZ_OK;
    }
    // Seek: *pos in, the new absolute position out. A result before the
    // start, or one that does not fit, is refused.
    static SRes Seek(ILookInStreamPtr p, Int64* pos, ESzSeek origin) {
        MemoryLookStream& self = Of(p);
        UInt64 base = 0;
        switch (origin) {
            case SZ_SEEK_SET: base = 0; break;
            case SZ_SEEK_CUR: base = self.position; break;
            case SZ_SEEK_END: base = self.size; break;
            default: return SZ_ERROR_PARAM;
        }
        const Int64 offset = *pos;
        UInt64 target;
        if (offset >= 0) {
            const auto forward = static_cast<UInt64>(offset);
            if (forward > static_cast<UInt64>(INT64_MAX) - base) return SZ_ERROR_PARAM;
            target = base + forward;
        } else {
            const UInt64 back = static_cast<UInt64>(-(offset + 1)) + 1;
            if (back > base) return SZ_ERROR_PARAM;
            target = base - back;
        }
        self.position = target;
        *pos = static_cast<Int64>(target);
        return SZ_OK;
    }

    MemoryLookStream(const uint8_t* bytes, size_t byteCount) : data(bytes), size(byteCount), position(0) {
        vt.Look = &Look;
        vt.Skip = &Skip;
        vt.Read = &Read;
        vt.Seek = &Seek;
    }
};

// The SDK's allocator, refusing any single block larger than the unpack
// cap: header fields of a damaged archive can ask for gigabytes, which the
// SDK then reports as SZ_ERROR_MEM instead of the process running out.
struct CappedAlloc {
    ISzAlloc vt;  // first member, as above
    static constexpr size_t kMaxBlock = SkinArchive::kMaxUnpackedBytes + (size_t{1} << 20);

    static void* Alloc(ISzAllocPtr, size_t size) {
        if (size == 0 || size > kMaxBlock) return nullptr;  // 0 as the SDK's own SzAlloc does
        return std::malloc(size);
    }
    static void Free(ISzAllocPtr, void* address) { std::free(address); }

    CappedAlloc() {
        vt.Alloc = &Alloc;
        vt.Free = &Free;
    }
};

// Owns an opened CSzArEx: frees it however the opening went (SzArEx_Free
// on a freed or never-opened archive does nothing).
class ArchiveDatabase {
public:
    explicit ArchiveDatabase(const ISzAlloc* alloc) : m_Alloc(alloc) { SzArEx_Init(&m_Db); }
    ~ArchiveDatabase() { SzArEx_Free(&m_Db, m_Alloc); }
    ArchiveDatabase(const ArchiveDatabase&) = delete;
    ArchiveDatabase& operator=(const ArchiveDatabase&) = delete;
    CSzArEx* operator->() { return &m_Db; }
    CSzArEx* Get() { return &m_Db; }

private:
    CSzArEx m_Db;
    const ISzAlloc* m_Alloc;
};

// The output buffer that SzArEx_Extract keeps between calls (one solid
// block), freed with the allocator that made it.
struct ExtractCache {
    const ISzAlloc* alloc;
    UInt32 blockIndex = 0xFFFFFFFF;
    Byte* buffer = nullptr;
    size_t bufferSize = 0;
    ~ExtractCache() { ISzAlloc_Free(alloc, buffer); }
};

// The stored name of file index i as wide text with "\\" between folder
// levels. 7-Zip on Linux stores "/" (checked with 7zz 26.02: "res/mainWnd"),
// 7-Zip on Windows "\\"; the skin's names have "\\", so both become that.
// UTF-16 surrogate pairs become one character where wchar_t holds 32 bits;
// a lone surrogate stays as it is.
std::wstring StoredName(const CSzArEx* db, UInt32 i) {
    const size_t length = SzArEx_GetFileNameUtf16(db, i, nullptr);  // with the terminator
    std::vector<UInt16> units(length + 1, 0);
    SzArEx_GetFileNameUtf16(db, i, units.data());
    const size_t count = length == 0 ? 0 : length - 1;
    std::wstring name;
    name.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        char32_t c = units[k];
        if constexpr (sizeof(wchar_t) >= 4) {
            if (c >= 0xD800 && c <= 0xDBFF && k + 1 < count && units[k + 1] >= 0xDC00 && units[k + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (units[k + 1] - 0xDC00);
                ++k;
            }
        }
        name.push_back(c == U'/' ? L'\\' : static_cast<wchar_t>(c));
    }
    return name;
}


}  // namespace

bool SkinArchive::OpenFromMemory(const uint8_t* bytes, size_t size) {
    Close();
    if (bytes == nullptr) size = 0;
    EnsureCrcTable();

    MemoryLookStream stream(bytes, size);
    CappedAlloc allocMain;
    CappedAlloc allocTemp;
    ArchiveDatabase db(&allocMain.vt);
    if (SzArEx_Open(db.Get(), &stream.vt, &allocMain.vt, &allocTemp.vt) != SZ_OK) return false;
    m_Open = true;

    ExtractCache cache{&allocMain.vt};
    size_t unpacked = 0;
    for (UInt32 i = 0; i < db->NumFiles; ++i) {
        if (SzArEx_IsDir(db.Get(), i)) continue;
        // Every stop below is "an entry that fails to extract": the
        // extraction ends, the entries before stay.
        if (m_Entries.size() >= kMaxEntries) break;
        const UInt64 fileSize = SzArEx_GetFileSize(db.Get(), i);
        if (fileSize > kMaxUnpackedBytes - unpacked) break;
        const UInt32 folder = db->FileToFolder[i];
        if (folder != 0xFFFFFFFF && SzAr_GetFolderUnpackSize(&db->db, folder) > kMaxUnpackedBytes) break;

        size_t offset = 0;
        size_t extracted = 0;
        if (SzArEx_Extract(db.Get(), &stream.vt, i, &cache.blockIndex, &cache.buffer, &cache.bufferSize, &offset,
                           &extracted, &allocMain.vt, &allocTemp.vt) != SZ_OK)
            break;
        if (extracted != fileSize || (extracted != 0 && (cache.buffer == nullptr || offset > cache.bufferSize ||
                                                         extracted > cache.bufferSize - offset)))
            break;
        try {
            Entry entry{StoredName(db.Get(), i), i, {}};
            if (extracted != 0) entry.data.assign(cache.buffer + offset, cache.buffer + offset + extracted);
            m_Entries.push_back(std::move(entry));
        } catch (const std::bad_alloc&) {
            break;
        }
        unpacked += extracted;
    }
    return true;
}

bool SkinArchive::OpenFromFile(const std::wstring& path) {
    Close();
    std::string bytes;
    if (platform::ReadFileUpTo(path, kMaxArchiveFileBytes, bytes) != platform::CappedRead::kRead) return false;
    return OpenFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::optional<SkinArchive::EntryInfo> SkinArchive::Find(std::wstring_view name) const {
    std::wstring wanted(name);
    std::replace(wanted.begin(), wanted.end(), L'/', L'\\');
    for (const Entry& entry : m_Entries)
        if (Utils::EqualsIgnoringCase(entry.name, wanted)) return EntryInfo{entry.index, entry.data.size()};
    return std::nullopt;
}

const SkinArchive::Entry* SkinArchive::EntryByIndex(uint32_t index) const {
    const auto found = std::lower_bound(m_Entries.begin(), m_Entries.end(), index,
                                        [](const Entry& entry, uint32_t wanted) { return entry.index < wanted; });
    return found != m_Entries.end() && found->index == index ? &*found : nullptr;
}

bool SkinArchive::Read(uint32_t index, std::span<uint8_t> buffer) const {
    const Entry* entry = EntryByIndex(index);
    if (entry == nullptr || buffer.size() < entry->data.size()) return false;
    if (!entry->data.empty()) std::memcpy(buffer.data(), entry->data.data(), entry->data.size());
    return true;
}

std::optional<std::vector<uint8_t>> SkinArchive::Load(std::wstring_view name, size_t maxBytes) const {
    const auto entry = Find(name);
    if (!entry || entry->size > maxBytes) return std::nullopt;
    std::vector<uint8_t> bytes(entry->size);
    if (!Read(entry->index, bytes)) return std::nullopt;
    return bytes;
}

void SkinArchive::Close() {
    m_Entries = std::vector<Entry>();
    m_Open = false;
}

std::wstring_view SkinArchive::EntryName(size_t position) const {
    return position < m_Entries.size() ? std::wstring_view(m_Entries[position].name) : std::wstring_view();
}

SkinArchive::EntryInfo SkinArchive::EntryAt(size_t position) const {
    if (position >= m_Entries.size()) return EntryInfo{0xFFFFFFFF, 0};
    return EntryInfo{m_Entries[position].index, m_Entries[position].data.size()};
}
