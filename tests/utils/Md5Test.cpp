#include "utils/Md5.h"

#include "platform/HeldFile.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

struct Case {
    std::string input;
    const char* digest;
};

class Md5 : public testing::TestWithParam<Case> {};

// The test suite of RFC 1321, plus a text longer than one block.
TEST_P(Md5, MatchesTheReferenceDigests) { EXPECT_EQ(Utils::Md5Hex(GetParam().input), GetParam().digest); }

INSTANTIATE_TEST_SUITE_P(
    Rfc1321, Md5,
    testing::Values(Case{"", "d41d8cd98f00b204e9800998ecf8427e"}, Case{"a", "0cc175b9c0f1b6a831c399e269772661"},
                    Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                    Case{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                    Case{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
                    Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                         "d174ab98d277d9f5a5611c2c9f419d9f"},
                    Case{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                         "57edf4a22be3c955ac49da2e2107b67a"}));

}  // namespace

namespace {

// Files larger than one read block, an empty file, and what cannot be read.
TEST(GetFileMd5, DigestsWholeFilesAndGivesNothingForMissingOnes) {
    testsupport::TempFolder folder;
    std::string bytes(3 * Utils::kFileBlockBytes + 7, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    testsupport::WriteTestFile(folder / L"package.bin", bytes);
    testsupport::WriteTestFile(folder / L"empty.bin", "");
    testsupport::WriteTestFile(folder / L"abc.txt", "abc");
    EXPECT_EQ(Utils::GetFileMd5(folder / L"package.bin"), Utils::Md5Hex(bytes));
    EXPECT_EQ(Utils::GetFileMd5(folder / L"empty.bin"), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Utils::GetFileMd5(folder / L"abc.txt"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Utils::GetFileMd5(folder / L"missing.bin"), "");
    EXPECT_EQ(Utils::GetFileMd5(folder.Path()), "");  // a folder is not a file
}

}  // namespace

namespace {

// Bytes fed in uneven pieces, some at odd addresses, and a file fed before
// more bytes, digest as the whole; finishing starts the hasher afresh.
TEST(Md5Hasher, PiecesDigestAsTheWhole) {
    testsupport::TempFolder folder;
    std::string bytes(200000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + i / 97);
    Utils::Md5Hasher hasher;
    size_t at = 0;
    for (size_t piece : {1u, 63u, 64u, 65u, 16383u, 3u}) {
        hasher.Update(bytes.data() + at, piece);
        at += piece;
    }
    hasher.Update(bytes.data() + at, bytes.size() - at);
    EXPECT_EQ(hasher.BytesHashed(), bytes.size());
    EXPECT_EQ(hasher.FinishHex(), Utils::Md5Hex(bytes));
    EXPECT_EQ(hasher.BytesHashed(), 0u);
    EXPECT_EQ(hasher.FinishHex(), "d41d8cd98f00b204e9800998ecf8427e");

    testsupport::WriteTestFile(folder / L"head.bin", bytes.substr(0, 70001));
    ASSERT_TRUE(hasher.UpdateFromFile(folder / L"head.bin"));
    hasher.Update(bytes.data() + 70001, bytes.size() - 70001);
    EXPECT_EQ(hasher.FinishHex(), Utils::Md5Hex(bytes));
    EXPECT_FALSE(hasher.UpdateFromFile(folder / L"missing.bin"));
}

}  // namespace

namespace {

// The digest of a held file is read through the hold, across blocks of
// every size; nothing is given for a file that is not held.
TEST(GetHeldFileMd5, DigestsTheHeldFileWhole) {
    testsupport::TempFolder folder;
    for (const size_t size : {size_t{0}, size_t{3}, Utils::kHeldBlockBytes, 3 * Utils::kHeldBlockBytes + 12345}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + i / 1021);
        const std::wstring path = folder / (L"held" + std::to_wstring(size) + L".bin");
        testsupport::WriteTestFile(path, bytes);
        platform::HoldRefusal refusal = platform::HoldRefusal::kNone;
        const platform::HeldFile held = platform::HeldFile::Open(path, refusal);
        ASSERT_TRUE(held.IsHeld());
        EXPECT_EQ(Utils::GetHeldFileMd5(held), Utils::Md5Hex(bytes));
    }
    EXPECT_EQ(Utils::GetHeldFileMd5(platform::HeldFile()), "");
}

}  // namespace
