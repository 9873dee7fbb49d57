#include "utils/Md5.h"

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

// The pipeline digests what it was given, in order, however the blocks were
// cut, a file first included; more blocks than it queues make the submitter
// wait, not lose any. Going away with blocks queued is safe.
TEST(Md5Pipeline, BlocksDigestAsTheWholeInTheirOrder) {
    testsupport::TempFolder folder;
    std::string bytes(3 * 1048576 + 12345, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + i / 1021);
    testsupport::WriteTestFile(folder / L"head.bin", bytes.substr(0, 200001));

    Utils::Md5Pipeline pipeline;
    ASSERT_TRUE(pipeline.SubmitFile(folder / L"head.bin"));
    size_t at = 200001;
    for (size_t piece = 1; at < bytes.size(); piece = piece * 3 + 7) {
        const size_t size = std::min(piece, bytes.size() - at);
        pipeline.Submit(bytes.substr(at, size));
        at += size;
    }
    EXPECT_EQ(pipeline.BytesSubmitted(), bytes.size());
    EXPECT_EQ(pipeline.FinishHex(), Utils::Md5Hex(bytes));
    EXPECT_EQ(pipeline.FinishHex(), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_FALSE(pipeline.SubmitFile(folder / L"missing.bin"));

    auto abandoned = std::make_unique<Utils::Md5Pipeline>();
    for (int i = 0; i < 3; ++i) abandoned->Submit(std::string(1048576, 'x'));
    abandoned.reset();
}

}  // namespace
