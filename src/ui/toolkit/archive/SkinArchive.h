#pragma once
// The skin archive: a 7z archive whose files are all extracted
// into memory when it is opened, then looked up by name. Read with the LZMA
// SDK's 7z reader.
//
// Not thread-safe: one thread (the window thread) opens, looks up and
// closes. Lookups on an opened archive that nobody closes may run on any
// thread, as they only read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class SkinArchive {
public:
    // Caps on what one archive may unpack. The shipped skin is about
    // 1.2 MB in 70 files; an archive that asks for more fails to extract at
    // the entry that would pass a cap (the entries before it stay).
    static constexpr size_t kMaxUnpackedBytes = size_t{64} << 20;  // all entries together
    static constexpr size_t kMaxEntries = 4096;                    // file entries (folders do not count)
    // OpenFromFile reads at most this much of the file.
    static constexpr size_t kMaxArchiveFileBytes = size_t{64} << 20;

    struct EntryInfo {
        uint32_t index;  // the entry's index in the archive (7z file index)
        size_t size;     // bytes
        friend bool operator==(const EntryInfo&, const EntryInfo&) = default;
    };

    SkinArchive() = default;
    SkinArchive(const SkinArchive&) = delete;
    SkinArchive& operator=(const SkinArchive&) = delete;
    SkinArchive(SkinArchive&&) noexcept = default;
    SkinArchive& operator=(SkinArchive&&) noexcept = default;

    // Opens the 7z archive in bytes[0, size) and extracts every file entry
    // (folder entries are skipped); the bytes are not needed afterwards and
    // nothing outside them is read. An archive already open is closed first.
    // False, with nothing open, when the archive's header cannot be read.
    // An entry that fails to extract (data error, CRC mismatch, a cap
    // passed) ends the extraction there: the entries before it stay
    // available and the result is true.
    bool OpenFromMemory(const uint8_t* bytes, size_t size);

    // OpenFromMemory on the whole file at path (at most
    // kMaxArchiveFileBytes). The file is opened by its wide path, never
    // through the ANSI code page, so any name the file system holds works.
    // False when the file cannot be read or is larger than the cap.
    bool OpenFromFile(const std::wstring& path);

    // The first entry in archive order whose stored name equals name, after
    // every "/" in name has become "\\", with the same length and ignoring
    // letter case (ASCII, Latin-1, Latin Extended-A, basic Greek and
    // Cyrillic: simple one-to-one case folding). Nothing when no entry
    // matches or nothing is open.
    std::optional<EntryInfo> Find(std::wstring_view name) const;

    // Copies the bytes of the entry with that archive index (as Find gives
    // it) to the start of buffer. False, copying nothing, when no extracted
    // entry has that index or buffer is smaller than the entry.
    bool Read(uint32_t index, std::span<uint8_t> buffer) const;

    // The bytes of the entry Find finds for name; nothing when there is
    // none or it holds more than maxBytes.
    std::optional<std::vector<uint8_t>> Load(std::wstring_view name, size_t maxBytes) const;

    // Frees every entry; the archive is no longer open.
    void Close();

    bool IsOpen() const { return m_Open; }

    // The extracted entries in archive order, by position 0 .. EntryCount()-1:
    // their names as stored (with "\\" between folder levels).
    // Out of range: an empty name and {0xFFFFFFFF, 0}.
    size_t EntryCount() const { return m_Entries.size(); }
    std::wstring_view EntryName(size_t position) const;
    EntryInfo EntryAt(size_t position) const;

private:
    struct Entry {
        std::wstring name;  // "\\" between folder levels
        uint32_t index;
        std::vector<uint8_t> data;
    };

    const Entry* EntryByIndex(uint32_t index) const;

    std::vector<Entry> m_Entries;  // archive order, so indexes ascend
    bool m_Open = false;
};
