// The skin archive: everything extracted when it is opened, names
// found with either separator and ignoring letter case, the entries before a
// damaged one kept, an unreadable header refused.
#include "ui/toolkit/archive/SkinArchive.h"

#include "TestArchives.h"
#include "utils/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using archivetest::BasicArchivePath;
using archivetest::NoiseArchivePath;
using archivetest::ReadBytes;
using archivetest::SkinSource;

// Raw bytes of text, without a terminating zero.
std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A name that is not found yields an empty vector, as an empty entry does. Otherwise the buffer is
// sized to exactly entry->size, and a failed Read is a test failure.
std::vector<uint8_t> ReadEntry(const SkinArchive& archive, std::wstring_view name) {
    const auto entry = archive.Find(name);
    if (!entry) return {};
    std::vector<uint8_t> bytes(entry->size);
    EXPECT_TRUE(archive.Read(entry->index, bytes));
    return bytes;
}

// Names are kept in the archive's own index order, which the damage test relies on to tell entries
// before and after the damaged one.
std::vector<std::wstring> EntryNames(const SkinArchive& archive) {
    std::vector<std::wstring> names;
    for (size_t i = 0; i < archive.EntryCount(); ++i) names.emplace_back(archive.EntryName(i));
    return names;
}

// Opens bytes from an exactly sized heap copy, so that the sanitizer sees a
// read past their end.
bool OpenExact(SkinArchive& archive, const std::vector<uint8_t>& bytes, size_t size) {
    // For size 0 one byte is allocated, while OpenFromMemory is still told 0.
    auto copy = std::make_unique<uint8_t[]>(size == 0 ? 1 : size);
    // Only the first size bytes are copied, which gives the truncated inputs of the header test.
    std::copy_n(bytes.begin(), size, copy.get());
    return archive.OpenFromMemory(copy.get(), size);
}

// Folders are not entries: only the eight files appear, in backslash form. They are sorted here
// because the test does not assert the archive's own order.
TEST(SkinArchive, OpensEveryFileWithBackslashesAndSkipsFolders) {
    SkinArchive archive;
    ASSERT_TRUE(archive.OpenFromFile(BasicArchivePath()));
    EXPECT_TRUE(archive.IsOpen());
    std::vector<std::wstring> names = EntryNames(archive);
    std::sort(names.begin(), names.end());
    const std::vector<std::wstring> expected = {
        L"MessageBox1Wnd.xml",           L"mainWnd.xml",
        L"project.skin",                 L"res\\common\\closebtn1.png",
        L"res\\common\\empty.png",       L"res\\common\\\u00C9toile.png",
        L"res\\mainWnd\\btn.png",        L"res\\mainWnd\\installBtnAnimate\\000.png"};
    EXPECT_EQ(names, expected);
    // Entry bytes match the source files the archive was built from.
    EXPECT_EQ(ReadEntry(archive, L"mainWnd.xml"), SkinSource(L"basic/mainWnd.xml"));
    EXPECT_EQ(ReadEntry(archive, L"res\\mainWnd\\btn.png"), SkinSource(L"basic/res/mainWnd/btn.png"));
}

TEST(SkinArchive, OpensFromMemoryAsFromFile) {
    const std::vector<uint8_t> bytes = ReadBytes(BasicArchivePath());
    SkinArchive fromFile;
    SkinArchive fromMemory;
    ASSERT_TRUE(fromFile.OpenFromFile(BasicArchivePath()));
    // The memory copy is exactly sized, so a read past its end shows up under the sanitizer.
    ASSERT_TRUE(OpenExact(fromMemory, bytes, bytes.size()));
    EXPECT_EQ(EntryNames(fromMemory), EntryNames(fromFile));
    for (size_t i = 0; i < fromFile.EntryCount(); ++i) {
        const std::wstring name(fromFile.EntryName(i));
        // Every entry compares equal byte for byte between the two sources.
        EXPECT_EQ(ReadEntry(fromMemory, name), ReadEntry(fromFile, name));
    }
}

// mainWnd.xml names the folder button's images with forward slashes; the
// archive stores backslashes.
TEST(SkinArchive, FindsForwardSlashNamesAndIgnoresLetterCase) {
    SkinArchive archive;
    ASSERT_TRUE(archive.OpenFromFile(BasicArchivePath()));
    const auto stored = archive.Find(L"res\\mainWnd\\btn.png");
    ASSERT_TRUE(stored);
    // Mixed separators and any letter case all resolve to the same stored entry.
    const std::wstring sameFile[] = {L"res/mainWnd/btn.png", L"res/mainWnd\\btn.png", L"RES/MAINWND/BTN.PNG",
                                     L"Res\\MainWnd\\Btn.png"};
    for (const auto& name : sameFile) {
        SCOPED_TRACE(Utils::WideToUtf8(name));
        const auto found = archive.Find(name);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->index, stored->index);
        EXPECT_EQ(found->size, stored->size);
    }
    // The window's skin file name as the installer gives it.
    EXPECT_EQ(ReadEntry(archive, L"MainWnd.xml"), SkinSource(L"basic/mainWnd.xml"));
    // Letter case is ignored across the whole name, extension included.
    EXPECT_EQ(ReadEntry(archive, L"messagebox1wnd.XML"), SkinSource(L"basic/MessageBox1Wnd.xml"));
    // Beyond ASCII: simple case folding.
    EXPECT_EQ(ReadEntry(archive, L"res/common/\u00E9TOILE.png"), SkinSource(L"basic/res/common/\u00C9toile.png"));
}

TEST(SkinArchive, FindsOnlyNamesOfTheSameLength) {
    SkinArchive archive;
    ASSERT_TRUE(archive.OpenFromFile(BasicArchivePath()));
    // Matching is by whole name: no prefix, suffix, base name, folder or padded form matches, and
    // a folder name is not an entry.
    const std::wstring notFound[] = {
        L"mainWnd.xm",   L"mainWnd.xmll", L"mainWnd.xml ", L" mainWnd.xml", L"ainWnd.xml",
        L"btn.png",      L"mainWnd\\btn.png", L"\\mainWnd.xml", L"res",   L"res\\mainWnd",
        L"res/mainWnd/", L"",
        // The disabled-state images the skins name but the archive lacks.
        L"res\\common\\closebtn4.png", L"res\\common\\minbtn4.png"};
    for (const auto& name : notFound) {
        SCOPED_TRACE(Utils::WideToUtf8(name));
        EXPECT_FALSE(archive.Find(name));
    }
}

TEST(SkinArchive, ReadsIntoTheCallersBufferOrRefuses) {
    SkinArchive archive;
    ASSERT_TRUE(archive.OpenFromFile(BasicArchivePath()));
    const auto entry = archive.Find(L"project.skin");
    ASSERT_TRUE(entry);
    const std::vector<uint8_t> expected = SkinSource(L"basic/project.skin");
    ASSERT_EQ(entry->size, expected.size());

    // Four spare bytes of 0xEE reveal any write past the entry's size.
    std::vector<uint8_t> larger(entry->size + 4, 0xEE);
    ASSERT_TRUE(archive.Read(entry->index, larger));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), larger.begin()));
    EXPECT_EQ(larger.back(), 0xEE);  // nothing past the entry's bytes

    // A buffer one byte short is refused and left untouched.
    std::vector<uint8_t> smaller(entry->size - 1, 0xEE);
    EXPECT_FALSE(archive.Read(entry->index, smaller));
    EXPECT_EQ(smaller, std::vector<uint8_t>(entry->size - 1, 0xEE));
    // An index past every entry is refused.
    EXPECT_FALSE(archive.Read(0xFFFFFFFF, larger));

    // An empty file is an entry with no bytes; a folder entry is none.
    const auto empty = archive.Find(L"res/common/empty.png");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size, 0u);
    // A zero-byte read of the empty entry succeeds with an empty span.
    EXPECT_TRUE(archive.Read(empty->index, std::span<uint8_t>()));
}

TEST(SkinArchive, CloseFreesEveryEntry) {
    SkinArchive archive;
    ASSERT_TRUE(archive.OpenFromFile(BasicArchivePath()));
    const auto entry = archive.Find(L"mainWnd.xml");
    ASSERT_TRUE(entry);
    // Close drops all entries, so an index obtained before it no longer reads.
    archive.Close();
    EXPECT_FALSE(archive.IsOpen());
    EXPECT_EQ(archive.EntryCount(), 0u);
    EXPECT_FALSE(archive.Find(L"mainWnd.xml"));
    std::vector<uint8_t> buffer(entry->size);
    EXPECT_FALSE(archive.Read(entry->index, buffer));
}

TEST(SkinArchive, OpeningAgainReplacesTheEntries) {
    SkinArchive archive;
    ASSERT_TRUE(archive.OpenFromFile(BasicArchivePath()));
    // A second open discards the first archive's entries.
    ASSERT_TRUE(archive.OpenFromFile(NoiseArchivePath()));
    EXPECT_FALSE(archive.Find(L"mainWnd.xml"));
    EXPECT_TRUE(archive.Find(L"3_after.xml"));
    // A failed open leaves nothing open, not the archive before.
    EXPECT_FALSE(archive.OpenFromMemory(nullptr, 0));
    EXPECT_FALSE(archive.IsOpen());
    EXPECT_FALSE(archive.Find(L"3_after.xml"));
}

// One block per file, the second one stored verbatim: flipping a byte of it
// in the archive makes exactly that entry fail its CRC check.
TEST(SkinArchive, AnEntryThatFailsToExtractEndsTheExtraction) {
    std::vector<uint8_t> bytes = ReadBytes(NoiseArchivePath());
    const std::vector<uint8_t> noise = SkinSource(L"noise/2_noise.bin");
    ASSERT_EQ(noise.size(), 4096u);

    SkinArchive intact;
    ASSERT_TRUE(intact.OpenFromMemory(bytes.data(), bytes.size()));
    const std::vector<std::wstring> order = EntryNames(intact);
    const auto damaged = std::find(order.begin(), order.end(), L"2_noise.bin");
    ASSERT_NE(damaged, order.end());
    ASSERT_NE(damaged, order.begin()) << "an entry before the damaged one is needed";
    ASSERT_NE(damaged + 1, order.end()) << "an entry after the damaged one is needed";
    EXPECT_EQ(ReadEntry(intact, L"2_noise.bin"), noise);

    // A 64-byte window from offset 1000 of the noise file locates its stored copy in the archive;
    // flipping one bit ten bytes into that copy changes only that entry's data.
    const auto window = noise.begin() + 1000;
    const auto at = std::search(bytes.begin(), bytes.end(), window, window + 64);
    ASSERT_NE(at, bytes.end()) << "the noise is not stored verbatim";
    // The window must occur only once, so that the flipped byte cannot lie in some other copy.
    ASSERT_EQ(std::search(at + 1, bytes.end(), window, window + 64), bytes.end());
    at[10] ^= 0x01;

    SkinArchive archive;
    // A damaged entry does not fail the open: the archive stays open with the entries extracted
    // before it.
    EXPECT_TRUE(OpenExact(archive, bytes, bytes.size()));
    EXPECT_TRUE(archive.IsOpen());
    for (auto name = order.begin(); name != order.end(); ++name) {
        SCOPED_TRACE(Utils::WideToUtf8(*name));
        // Entries before the damaged one read as they do in the intact archive; the damaged entry
        // and every one after it are absent.
        if (name < damaged) {
            EXPECT_EQ(ReadEntry(archive, *name), ReadEntry(intact, *name));
        } else {
            EXPECT_FALSE(archive.Find(*name));
        }
    }
    // EntryCount equals the damaged entry's position; position 1, for example, leaves one entry.
    EXPECT_EQ(archive.EntryCount(), static_cast<size_t>(damaged - order.begin()));
}

TEST(SkinArchive, RefusesAnArchiveWhoseHeaderCannotBeRead) {
    const std::vector<uint8_t> bytes = ReadBytes(BasicArchivePath());
    SkinArchive archive;
    // Every cut-off copy: the end header lies past the end.
    for (size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(OpenExact(archive, bytes, size));
        EXPECT_FALSE(archive.IsOpen());
        EXPECT_EQ(archive.EntryCount(), 0u);
    }
    EXPECT_FALSE(archive.OpenFromMemory(nullptr, 0));
    // A null pointer with a nonzero size is refused as well.
    EXPECT_FALSE(archive.OpenFromMemory(nullptr, 100));

    const std::vector<std::vector<uint8_t>> garbage = {
        Bytes("not an archive at all"),
        Bytes(std::string("7z\xBC\xAF\x27\x1C", 6)),                                  // the signature alone
        Bytes(std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8) + std::string(24, '\0')),  // start header, bad CRC
        Bytes(std::string("PK\x03\x04", 4) + std::string(60, 'x')),                   // a zip file
    };
    // Each malformed input is refused and leaves nothing open.
    for (const auto& input : garbage) {
        EXPECT_FALSE(OpenExact(archive, input, input.size()));
        EXPECT_FALSE(archive.IsOpen());
    }

    // A damaged end header (its CRC no longer matches).
    std::vector<uint8_t> damaged = bytes;
    // The full-length copy otherwise opens, so this single bit flipped in the byte five from the
    // end is what causes the refusal.
    damaged[damaged.size() - 5] ^= 0x40;
    EXPECT_FALSE(OpenExact(archive, damaged, damaged.size()));
}

TEST(SkinArchive, OpenFromFileFailsWithoutAReadableArchive) {
    SkinArchive archive;
    // A path that names no file, and an empty path, both fail without opening anything.
    EXPECT_FALSE(archive.OpenFromFile(BasicArchivePath() + L".missing"));
    EXPECT_FALSE(archive.IsOpen());
    EXPECT_FALSE(archive.OpenFromFile(L""));
}

}  // namespace
