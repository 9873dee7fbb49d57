// Opens the input as a skin archive from memory (SkinArchive::OpenFromMemory
// over the LZMA SDK's 7z reader) and checks what an opened archive offers.
// The input is copied into a block of exactly its size first: the replay
// reads it into a std::string, whose spare bytes would hide a read past the
// end from AddressSanitizer.
//
// Invariants: an archive that is not opened has no entries; an opened one
// holds at most kMaxEntries entries and kMaxUnpackedBytes bytes in all, its
// indexes ascend, no stored name holds "/"; each name is found, as the
// first entry of that name (so at an index no later than its own), the same
// in upper case and with "/" for "\\"; each entry reads into a buffer of its
// size but not into a smaller one; Close leaves nothing.
#include "FuzzCheck.h"

#include "ui/toolkit/archive/SkinArchive.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::wstring Upper(std::wstring_view name) {
    std::wstring upper(name);
    for (wchar_t& c : upper)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return upper;
}

std::wstring WithSlashes(std::wstring_view name) {
    std::wstring slashed(name);
    std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
    return slashed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto exact = std::make_unique<uint8_t[]>(size == 0 ? 1 : size);
    if (size != 0) std::memcpy(exact.get(), data, size);

    SkinArchive archive;
    const bool opened = archive.OpenFromMemory(exact.get(), size);
    FUZZ_CHECK(opened == archive.IsOpen(), "IsOpen gives what OpenFromMemory returned");
    if (!opened) {
        FUZZ_CHECK(archive.EntryCount() == 0, "an archive that is not open has no entries");
        return 0;
    }
    FUZZ_CHECK(archive.EntryCount() <= SkinArchive::kMaxEntries, "entry cap");

    size_t total = 0;
    for (size_t i = 0; i < archive.EntryCount(); ++i) {
        const SkinArchive::EntryInfo entry = archive.EntryAt(i);
        if (i > 0) FUZZ_CHECK(archive.EntryAt(i - 1).index < entry.index, "indexes ascend");
        FUZZ_CHECK(entry.size <= SkinArchive::kMaxUnpackedBytes - total, "unpacked bytes cap");
        total += entry.size;

        const std::wstring name(archive.EntryName(i));
        FUZZ_CHECK(name.find(L'/') == std::wstring::npos, "stored names use backslashes");
        const auto found = archive.Find(name);
        FUZZ_CHECK(found.has_value() && found->index <= entry.index, "the first entry of that name is found");
        FUZZ_CHECK(found == archive.Find(Upper(name)), "letter case is ignored");
        FUZZ_CHECK(found == archive.Find(WithSlashes(name)), "\"/\" finds \"\\\"");

        std::vector<uint8_t> buffer(entry.size);
        FUZZ_CHECK(archive.Read(entry.index, buffer), "an entry reads into a buffer of its size");
        if (entry.size != 0) {
            std::vector<uint8_t> smaller(entry.size - 1);
            FUZZ_CHECK(!archive.Read(entry.index, smaller), "an entry does not read into a smaller buffer");
        }
    }

    archive.Close();
    FUZZ_CHECK(!archive.IsOpen() && archive.EntryCount() == 0, "Close leaves nothing");
    return 0;
}
