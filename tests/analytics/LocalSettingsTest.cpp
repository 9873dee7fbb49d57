/*
 * Checks how LocalSettings works out its folder and file names from an app name, a program folder
 * and a base folder, and how it loads and saves the settings file. Each test gets two temporary
 * folders, one standing for the program folder and one for the local application data folder.
 * ResolvePaths has to run before Load or Save, because both work on the m_SettingsFile it fills
 * in. The tests write a Set.ini or a settings file by hand and compare the fields Load fills in,
 * or read entries back with the platform profile reader after Save. One last test checks the text
 * form of device ids made from a GUID and by the fallback.
 */
#include "analytics/tracker/LocalSettings.h"

#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "support/TestFiles.h"
#include "utils/Path.h"
#include "utils/Text.h"

#include <gmock/gmock.h>

#include <regex>

namespace {

using corvel::tracking::LocalSettings;
using testsupport::TempFolder;

// The platform separator as a one-character string, so expected paths are joined the same way
// ResolvePaths joins them.
std::wstring Sep() { return std::wstring(1, platform::kPathSeparator); }

class LocalSettingsTest : public testing::Test {
protected:
    // The temporary folders belong to the fixture, so two calls in one test resolve the same file.
    // That is how a second instance reads what the first one saved.
    LocalSettings Resolved() {
        LocalSettings settings;
        settings.ResolvePaths("Notavion.downloader", m_Program.Path(), m_Base.Path());
        return settings;
    }
    TempFolder m_Program;  // where the running program would be
    TempFolder m_Base;     // the local application data folder
};

TEST_F(LocalSettingsTest, DefaultPathsUnderTheBaseFolder) {
    const LocalSettings settings = Resolved();
    // The expected layout is base, then "CVLocal", then the app name, ending in a separator. Each
    // file name is the app name followed by a fixed suffix.
    const std::wstring folder = m_Base.Path() + Sep() + L"CVLocal" + Sep() + L"Notavion.downloader" + Sep();
    EXPECT_EQ(settings.m_SettingsDirectory, folder);
    EXPECT_EQ(settings.m_SettingsFile, folder + L"Notavion.downloader_CVSConfigure.ini");
    EXPECT_EQ(settings.m_LogFilePath, folder + L"Notavion.downloader_CVSLog.txt");
    EXPECT_EQ(settings.m_StagingFilePath, folder + L"Notavion.downloader_CVSQueue.txt");
    // Resolving the paths also creates the settings folder.
    EXPECT_TRUE(platform::PathExists(folder));
}

TEST_F(LocalSettingsTest, SetIniNamesACustomFileWithForwardSlashes) {
    std::wstring custom = m_Base / L"data";
    custom += L"/a.ini";
    // Only forward slashes are left in the custom path, so the expected Sep() below shows
    // ResolvePaths turning them into the platform separator.
    for (auto& c : custom)
        if (c == L'\\') c = L'/';
    // Set.ini sits in the program folder, with an [Install] section whose CVAnalyticsIni key names
    // the settings file; lines end in CRLF.
    testsupport::WriteTestFile(m_Program / L"Set.ini", "[Install]\r\nCVAnalyticsIni=" + Utils::WideToUtf8(custom) + "\r\n");
    const LocalSettings settings = Resolved();
    EXPECT_EQ(settings.m_SettingsFile, (m_Base / L"data") + Sep() + L"a.ini");
    // The directory is taken from the custom file's parent folder and also ends with a separator.
    EXPECT_EQ(settings.m_SettingsDirectory, (m_Base / L"data") + Sep());
    EXPECT_TRUE(platform::PathExists(m_Base / L"data"));
}

// A program that runs elevated names no program folder: no "Set.ini"
// then chooses where it writes, not even one the working folder holds.
TEST_F(LocalSettingsTest, WithoutAProgramFolderNoSetIniIsRead) {
    testsupport::WriteTestFile(m_Program / L"Set.ini",
                               "[Install]\r\nCVAnalyticsIni=" + Utils::WideToUtf8(m_Base / L"elsewhere") + "/a.ini\r\n");
    LocalSettings settings;
    // An empty program folder, although a Set.ini pointing elsewhere exists in the real one.
    settings.ResolvePaths("Notavion.downloader", L"", m_Base.Path());
    const std::wstring folder = m_Base.Path() + Sep() + L"CVLocal" + Sep() + L"Notavion.downloader" + Sep();
    EXPECT_EQ(settings.m_SettingsDirectory, folder);
    EXPECT_EQ(settings.m_StagingFilePath, folder + L"Notavion.downloader_CVSQueue.txt");
    // The folder that Set.ini named was never created, which shows Set.ini was not read at all.
    EXPECT_FALSE(platform::PathExists(m_Base / L"elsewhere"));
}

TEST_F(LocalSettingsTest, NoFileGivesANewDeviceIdThatIsSaved) {
    LocalSettings settings = Resolved();
    settings.Load();
    EXPECT_TRUE(std::regex_match(settings.m_DistinctId, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
        << settings.m_DistinctId;
    EXPECT_FALSE(settings.m_IsLogined);
    // A second instance proves the id came back from the saved file, not from memory.
    LocalSettings again = Resolved();
    again.Load();
    EXPECT_EQ(again.m_DistinctId, settings.m_DistinctId);
}

struct LoginCase {
    const char* text;
    bool logined;
};

// Runs through the same temporary-folder fixture once for each LoginCase.
class LoginFlag : public LocalSettingsTest, public testing::WithParamInterface<LoginCase> {};

TEST_P(LoginFlag, OnlyTheExactTextOK) {
    LocalSettings settings = Resolved();
    // The [Base] section has no PrimaryDistinctId key, so the test also covers the copy from
    // DistinctId.
    testsupport::WriteTestFile(settings.m_SettingsFile, std::string("[Base]\r\nDistinctId=D1\r\nUserId=u7\r\nisLogined=") +
                                                            GetParam().text + "\r\nUserVipLevel=3\r\nURL=http://x\r\n");
    settings.Load();
    EXPECT_EQ(settings.m_IsLogined, GetParam().logined);
    EXPECT_EQ(settings.m_DistinctId, "D1");
    EXPECT_EQ(settings.m_PrimaryDistinctId, "D1") << "copied when the file has none";
    EXPECT_EQ(settings.m_UserId, "u7");
    EXPECT_EQ(settings.m_VipLevel, 3);
    EXPECT_EQ(settings.m_Url, "http://x");
}

// Only the exact text "OK" sets the flag; a lower-case spelling, another word or an empty value
// all leave it false.
INSTANTIATE_TEST_SUITE_P(Texts, LoginFlag,
                         testing::Values(LoginCase{"OK", true}, LoginCase{"ok", false}, LoginCase{"NG", false},
                                         LoginCase{"", false}));

TEST_F(LocalSettingsTest, SaveAndLoadRoundTrip) {
    LocalSettings settings = Resolved();
    settings.m_DistinctId = "D2";
    settings.m_PrimaryDistinctId = "P2";
    settings.m_UserId = "user";
    settings.m_VipLevel = 1;
    settings.m_Url = "http://127.0.0.1/collect";
    settings.m_IsLogined = true;
    settings.Save();
    // SaveUninstallInfo writes an [UninstallInfo] section; its version argument ends up under
    // AppVersion.
    settings.SaveUninstallInfo("web", "Notavion", "1.7.9");
    LocalSettings loaded = Resolved();
    loaded.Load();
    EXPECT_EQ(loaded.m_PrimaryDistinctId, "P2");
    EXPECT_EQ(loaded.m_UserId, "user");
    EXPECT_TRUE(loaded.m_IsLogined);
    EXPECT_EQ(platform::ReadProfileString(L"UninstallInfo", L"AppVersion", L"", loaded.m_SettingsFile, 128), L"1.7.9");
}

TEST(DeviceId, FormatsOfTheGuidAndTheFallback) {
    const platform::Guid guid{0x0A1B2C3D, 0x4E5F, 0xA0B1, {0xC2, 0xD3, 0xE4, 0xF5, 0x06, 0x17, 0x28, 0x39}};
    // The first three GUID fields and then the eight bytes are written as upper-case, zero-padded
    // hex in 8-4-4-4-12 groups. For example, the bytes C2 D3 form the fourth group and the last
    // six bytes form the fifth.
    EXPECT_EQ(corvel::tracking::FormatDeviceId(guid), "0A1B2C3D-4E5F-A0B1-C2D3-E4F506172839");
    const std::string fallback = corvel::tracking::FallbackDeviceId();
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(fallback, parts, std::regex("([0-9a-f]+)-([0-9a-f]+)-([0-9a-f]+)-([0-9a-f]+)-([0-9a-f]+)")))
        << fallback;
    // The fallback uses lower-case hex groups; only the third group has a fixed length, and it
    // starts with 4.
    EXPECT_EQ(parts[3].str().size(), 4u);
    EXPECT_EQ(parts[3].str()[0], '4') << "version nibble";
    EXPECT_EQ(corvel::tracking::FallbackDeviceId(), fallback) << "a fixed seed";
}

}  // namespace
