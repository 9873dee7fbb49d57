// The interface languages: the tables, loading "language.json" from a skin
// archive, and the main window with a skin of its own that has the
// language list and texts from the file (the product's skin has neither).
#include "ui/windows/Language.h"

#include "MainWindowFixture.h"

#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/System.h"
#include "ui/toolkit/archive/SkinArchive.h"
#include "ui/toolkit/controls/CComboUI.h"
#include "ui/toolkit/controls/CLabelUI.h"
#include "ui/toolkit/skin/TextTable.h"
#include "ui/toolkit/window/Messages.h"
#include "utils/Path.h"

#include <gmock/gmock.h>

namespace testsupport {
namespace {

TEST(LanguageTable, SystemLanguagesChooseTheirIndex) {
    const std::pair<uint16_t, int> cases[] = {
        {0x409, 0}, {0x404, 2}, {0x421, 3}, {0x41F, 4}, {0x407, 5}, {0x40C, 6}, {0x40A, 7}, {0x80A, 7},
        {0x500A, 7}, {0x416, 8}, {0x411, 9}, {0x412, 10}, {0x415, 11}, {0x413, 12}, {0x813, 12}, {0x410, 13},
        // Chinese by script, whatever the region; Portuguese of Portugal.
        {0x804, 1}, {0x1004, 1}, {0xC04, 2}, {0x1404, 2}, {0x816, 8},
        // Not in the table: English.
        {0x0, 0}, {0xFFFF, 0}, {0x540A, 0}, {0x7C04, 0}, {0x809, 0},
    };
    for (const auto& [id, index] : cases) EXPECT_EQ(Language::SystemLanguageIndex(id), index) << std::hex << id;
    EXPECT_EQ(Language::CodeAt(5), L"de-DE");
    EXPECT_EQ(Language::CodeAt(13), L"it-IT");
    EXPECT_EQ(Language::CodeAt(14), L"");
    EXPECT_EQ(Language::CodeIndex(L"ja-JP"), 9);
    EXPECT_EQ(Language::CodeIndex(L"en-US"), 0);
    EXPECT_EQ(Language::CodeIndex(L"ja-jp"), -1);
    EXPECT_EQ(Language::CodeIndex(L""), -1);
    EXPECT_EQ(Language::CodeAt(-1), L"");
}

class LanguageFile : public testing::Test {
protected:
    void SetUp() override { toolkit::ClearInterfaceTextsForTesting(); }
    void TearDown() override { toolkit::ClearInterfaceTextsForTesting(); }
};

TEST_F(LanguageFile, RegistersTheChosenLanguagesTexts) {
    SkinArchive archive;
    ASSERT_TRUE(archive.OpenFromFile(Utils::Utf8ToWide(NOTAVION_LANGUAGE_SKIN)));
    // By code, whatever the index says.
    EXPECT_EQ(Language::LoadLanguageFrom(&archive, 3, L"ja-JP"), 9);
    EXPECT_EQ(GetInterfaceText(3), L"戻る");
    // An entry without the chosen language registers an empty text.
    EXPECT_EQ(GetInterfaceText(6), L"");
    // By index; an unknown code keeps the index.
    EXPECT_EQ(Language::LoadLanguageFrom(&archive, 5, L""), 5);
    EXPECT_EQ(GetInterfaceText(104), L"Weniger als 1 GB frei");
    EXPECT_EQ(Language::LoadLanguageFrom(&archive, 6, L"xx-XX"), 6);
    EXPECT_EQ(GetInterfaceText(3), L"Retour");
    // An index outside the table with no code: English.
    EXPECT_EQ(Language::LoadLanguageFrom(&archive, 40, L""), 0);
    EXPECT_EQ(GetInterfaceText(6), L"English only");
    EXPECT_EQ(GetInterfaceText(999), std::nullopt);
}

TEST_F(LanguageFile, AFileOfExactlyTheCapIsReadAndOneByteMoreIsNot) {
    SkinArchive atCap;
    ASSERT_TRUE(atCap.OpenFromFile(Utils::Utf8ToWide(NOTAVION_LANGUAGE_AT_CAP)));
    ASSERT_EQ(atCap.Find(L"language.json")->size, Language::kMaxLanguageFileBytes);
    EXPECT_EQ(Language::LoadLanguageFrom(&atCap, 1, L""), 1);
    EXPECT_EQ(GetInterfaceText(7), L"边界");

    toolkit::ClearInterfaceTextsForTesting();
    SkinArchive overCap;
    ASSERT_TRUE(overCap.OpenFromFile(Utils::Utf8ToWide(NOTAVION_LANGUAGE_OVER_CAP)));
    ASSERT_EQ(overCap.Find(L"language.json")->size, Language::kMaxLanguageFileBytes + 1);
    EXPECT_EQ(Language::LoadLanguageFrom(&overCap, 1, L""), 0);
    EXPECT_EQ(GetInterfaceText(7), std::nullopt);
}

TEST_F(LanguageFile, NoFileOrABrokenOneRegistersNothing) {
    EXPECT_EQ(Language::LoadLanguageFrom(nullptr, 4, L""), 0);
    SkinArchive broken;
    ASSERT_TRUE(broken.OpenFromFile(Utils::Utf8ToWide(NOTAVION_LANGUAGE_BROKEN)));
    // It does not parse: the chosen index is still the answer.
    EXPECT_EQ(Language::LoadLanguageFrom(&broken, 4, L""), 4);
    EXPECT_EQ(GetInterfaceText(1), std::nullopt);
}

// The main window with the language skin.
class WindowLanguage : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        toolkit::ClearInterfaceTextsForTesting();
        m_SavedLanguage = {platform::ReadEnvironmentVariable(L"LANG"), platform::ReadEnvironmentVariable(L"LC_ALL"),
                           platform::ReadEnvironmentVariable(L"LC_MESSAGES")};
        platform::WriteEnvironmentVariable(L"LC_ALL", L"");
        platform::WriteEnvironmentVariable(L"LC_MESSAGES", L"");
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        platform::WriteEnvironmentVariable(L"LANG", m_SavedLanguage[0]);
        platform::WriteEnvironmentVariable(L"LC_ALL", m_SavedLanguage[1]);
        platform::WriteEnvironmentVariable(L"LC_MESSAGES", m_SavedLanguage[2]);
        toolkit::ClearInterfaceTextsForTesting();
    }
    int Selected() const {
        auto* combo = toolkit::FindControl<toolkit::CComboUI>(*m_Window, L"languageCombo");
        return combo->GetCurSel();
    }
    std::wstring Shown(const wchar_t* name) const {
        return toolkit::FindControl<toolkit::CLabelUI>(*m_Window, name)->GetShownText();
    }
    std::vector<std::wstring> m_SavedLanguage;
};

TEST_F(WindowLanguage, TheCommandLineLanguageWinsOverTheSystems) {
    platform::WriteEnvironmentVariable(L"LANG", L"fr_FR.UTF-8");
    Config().m_Language = 5;
    Open();
    EXPECT_EQ(Selected(), 5);
    EXPECT_EQ(Shown(L"lbLanguage"), L"Sprache");
    EXPECT_EQ(m_Window->GetSelectedLanguageCode(), L"de-DE");
    EXPECT_EQ(Config().m_Language, 5);
}

TEST_F(WindowLanguage, WithoutOneTheSystemLanguageChooses) {
    // Windows answers from the system, which the test cannot change: the
    // window follows it. The POSIX stand-in of the system's interface
    // language follows LANG, so there the test picks the system.
    Config().m_Language = -1;
    Open();
    EXPECT_EQ(Selected(), Language::SystemLanguageIndex(platform::GetUserInterfaceLanguage()));
    if (platform::kPathSeparator == L'\\') return;
    const std::pair<const wchar_t*, int> cases[] = {{L"de_DE.UTF-8", 5}, {L"es_MX.UTF-8", 7}, {L"zh_CN.UTF-8", 1}};
    for (const auto& [locale, index] : cases) {
        platform::WriteEnvironmentVariable(L"LANG", locale);
        Config().m_Language = -1;
        m_Host.reset();
        m_Window.reset();
        Open();
        EXPECT_EQ(Selected(), index) << Utils::WideToUtf8(locale);
    }
}

// An existing installation's settings file, when there is one, names the
// language that takes over from the command line's; without the file the
// user's language stays.
TEST_F(WindowLanguage, AnExistingInstallationsLanguageTakesOver) {
    struct Case {
        const char* settings;  // null: no config.ini
        int index;
        const wchar_t* label;
        const wchar_t* code;
    };
    const Case cases[] = {
        {"[Install]\r\nLanguage=ja-JP\r\n", 9, L"言語", L"ja-JP"},
        {"[Install]\r\nVersion=1.0\r\n", 0, L"Language", L"en-US"},
        {nullptr, 5, L"Sprache", L"de-DE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings ? c.settings : "no config.ini");
        Config().m_Language = 5;
        const std::wstring installed = m_Root / L"Installed";
        RecordInstalled(installed);
        const std::wstring settings = Utils::JoinPath(installed, L"config.ini");
        platform::DeleteOneFile(settings);
        if (c.settings) {
            ASSERT_TRUE(platform::WriteWholeFile(settings, c.settings));
        }
        m_Dialogs.Plan(DialogAnswer::kCloseButton);
        m_Host.reset();
        m_Window.reset();
        Open();
        EXPECT_EQ(Selected(), c.index);
        EXPECT_EQ(Shown(L"lbLanguage"), c.label);
        EXPECT_EQ(Config().m_Language, c.index);
        EXPECT_EQ(m_Window->GetSelectedLanguageCode(), c.code);
    }
}

TEST_F(WindowLanguage, TheUserPicksALanguageAndTheLabelsFitTheirNewTexts) {
    Config().m_Language = 0;
    Open();
    auto* label = m_Window->FindControl(L"lbLanguage");
    const int englishWidth = label->GetFixedWidth();
    // A click opens the list; Down and Enter choose the next language.
    ASSERT_TRUE(Click(L"languageCombo"));
    auto* combo = toolkit::FindControl<toolkit::CComboUI>(*m_Window, L"languageCombo");
    ASSERT_TRUE(combo->IsListOpen());
    m_Host->PressKey(toolkit::kVkDown);
    m_Host->PressKey(toolkit::kVkReturn);
    EXPECT_FALSE(combo->IsListOpen());
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(Shown(L"lbLanguage"), L"语言");
    EXPECT_EQ(m_Window->GetSelectedLanguageCode(), L"zh-CN");
    // Closed, Down steps on: four times to German.
    for (int i = 0; i < 4; ++i) m_Host->PressKey(toolkit::kVkDown);
    EXPECT_EQ(Shown(L"lbLanguage"), L"Sprache");
    // The label is as wide as its new text plus its left text padding.
    auto* typed = toolkit::As<toolkit::CLabelUI>(label);
    EXPECT_EQ(label->GetFixedWidth(), typed->MeasureShownText().cx + 4);
    EXPECT_LT(label->GetFixedWidth(), englishWidth) << "\"Sprache\" is narrower than \"Language\"";
    // The low-space text of the chosen language.
    EXPECT_EQ(GetInterfaceText(104), L"Weniger als 1 GB frei");
}

}  // namespace
}  // namespace testsupport
