// The installer's registry values: text stored as UTF-16 without a
// terminator and read back whatever the value's type, never past its end.
// Natively the registry is a folder of files, put in a temporary folder
// here; under Wine it is the test prefix's own registry.
#include "platform/Environment.h"
#include "platform/Registry.h"
#include "support/TestFiles.h"
#include "utils/Registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test gets an empty registry folder. SetUp saves the variable's old value before pointing it
// at m_Folder, and TearDown writes that saved value back.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Previous = platform::ReadEnvironmentVariable(L"NOTAVION_REGISTRY_DIR");
        platform::WriteEnvironmentVariable(L"NOTAVION_REGISTRY_DIR", m_Folder.Path());
    }
    void TearDown() override { platform::WriteEnvironmentVariable(L"NOTAVION_REGISTRY_DIR", m_Previous); }

    // Reads the raw bytes of a value under the product key. If the value is missing, the test
    // fails without stopping and empty bytes are returned.
    static std::vector<uint8_t> Stored(const std::wstring& name) {
        uint32_t type = 0;
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(platform::ReadRegistryValue(Utils::kProductRegistryKey, name, type, bytes));
        return bytes;
    }

private:
    testsupport::TempFolder m_Folder;
    std::wstring m_Previous;
};

TEST_F(RegistryTest, TextGoesInWithoutATerminatorAndComesBackTheSame) {
    struct Case {
        const wchar_t* text;
        std::vector<uint8_t> bytes;
    };
    // Stored bytes are UTF-16 little-endian, two per unit, with no trailing zero pair. For
    // example, U+5B89 is stored as 0x89, 0x5B, and empty text stores no bytes at all.
    const Case cases[] = {
        {L"C:\\Apps", {'C', 0, ':', 0, '\\', 0, 'A', 0, 'p', 0, 'p', 0, 's', 0}},
        {L"", {}},
        {L"安装", {0x89, 0x5B, 0xC5, 0x88}},
        // Outside the basic plane: a surrogate pair on every platform.
        {L"\U0001F600", {0x3D, 0xD8, 0x00, 0xDE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bytes " << c.bytes.size());
        ASSERT_TRUE(Utils::WriteRegString(L"RegistryTest.Text", c.text));
        EXPECT_EQ(Stored(L"RegistryTest.Text"), c.bytes);
        uint32_t type = 0;
        // The text starts as "before" to show that a read replaces the output rather than
        // appending to it. A written string always reads back with the type kRegSz.
        std::wstring text = L"before";
        ASSERT_TRUE(Utils::ReadRegString(L"RegistryTest.Text", type, text));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(type, platform::kRegSz);
    }
}

TEST_F(RegistryTest, AnyTypeIsReadAsTextUpToANullOrTheEnd) {
    struct Case {
        uint32_t type;
        std::vector<uint8_t> bytes;
        const wchar_t* text;
    };
    // The type is reported as stored, but the bytes are always decoded as UTF-16 text. A DWORD
    // whose bytes spell "BA" reads as "BA". The binary value stops at its first zero unit, so "c"
    // is dropped, and the lone trailing 'y' byte still becomes a character.
    const Case cases[] = {
        {platform::kRegDword, {'B', 0, 'A', 0}, L"BA"},
        {platform::kRegBinary, {'a', 0, 'b', 0, 0, 0, 'c', 0}, L"ab"},
        // An odd byte at the end is a unit of its own, nothing after it.
        {platform::kRegSz, {'x', 0, 'y'}, L"xy"},
        {platform::kRegSz, {}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.bytes.size() << " bytes");
        ASSERT_TRUE(platform::WriteRegistryValue(Utils::kProductRegistryKey, L"RegistryTest.Raw", c.type, c.bytes));
        uint32_t type = 0;
        std::wstring text;
        ASSERT_TRUE(Utils::ReadRegString(L"RegistryTest.Raw", type, text));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(type, c.type);
    }
}

TEST_F(RegistryTest, ValuesAreReplacedFoundIgnoringCaseAndKeptApart) {
    ASSERT_TRUE(Utils::WriteRegString(L"RegistryTest.Path", L"first"));
    ASSERT_TRUE(Utils::WriteRegString(L"RegistryTest.Other", L"other"));
    // The second write replaces the first, and the longer text comes back whole rather than cut to
    // the first value's length.
    ASSERT_TRUE(Utils::WriteRegString(L"RegistryTest.Path", L"second, longer"));
    uint32_t type = 0;
    std::wstring text;
    // The name is given in lower case and still finds the value written in mixed case.
    ASSERT_TRUE(Utils::ReadRegString(L"registrytest.path", type, text));
    EXPECT_EQ(text, L"second, longer");
    ASSERT_TRUE(Utils::ReadRegString(L"RegistryTest.Other", type, text));
    EXPECT_EQ(text, L"other");
}

TEST_F(RegistryTest, AMissingValueOrKeyReadsAsNothing) {
    ASSERT_TRUE(Utils::WriteRegString(L"RegistryTest.Present", L"x"));
    // Preset outputs show that a failed read leaves both type and text as they were.
    uint32_t type = 77;
    std::wstring text = L"unchanged";
    EXPECT_FALSE(Utils::ReadRegString(L"RegistryTest.Absent", type, text));
    EXPECT_EQ(text, L"unchanged");
    EXPECT_EQ(type, 77u);
    std::vector<uint8_t> bytes;
    // A key that does not exist also reads as false, not as an empty value.
    EXPECT_FALSE(platform::ReadRegistryValue(L"Software\\CorvelSoft\\RegistryTestNoSuchKey", L"Present", type, bytes));
}

TEST_F(RegistryTest, AValuePastTheCapIsNeitherWrittenNorRead) {
    // Two bytes past the cap, an even count so the bytes are whole UTF-16 units. The write is
    // refused, so the following read finds no value.
    const std::vector<uint8_t> large(platform::kMaxRegistryValueBytes + 2, 'a');
    EXPECT_FALSE(platform::WriteRegistryValue(Utils::kProductRegistryKey, L"RegistryTest.Large", platform::kRegBinary, large));
    uint32_t type = 0;
    std::wstring text;
    EXPECT_FALSE(Utils::ReadRegString(L"RegistryTest.Large", type, text));
}

}  // namespace
