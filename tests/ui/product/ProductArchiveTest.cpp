// The skin archive built into this program, as the installer carries it:
// a 7z archive with the six window descriptions, the designer project and
// the language file at the top and, under "res\\", exactly the images the windows name, each at
// 1×, 1.5× and 2× ("name@1.5x.png", "name@2x.png"), each entry the bytes of
// its file in res/; and the names the windows ask for
// (another letter case, "/" between folders) found in it.
#include "ProductSkin.h"
#include "platform/FileSystem.h"
#include "support/TestFiles.h"
#include "ui/toolkit/archive/SkinFiles.h"
#include "ui/toolkit/controls/SequenceAnimation.h"
#include "ui/toolkit/paint/Image.h"
#include "ui/toolkit/skin/ImageValueForm.h"
#include "utils/Text.h"

#include <gmock/gmock.h>
#include <pugixml.hpp>

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace toolkit::product_test {
namespace {

using ::testing::IsEmpty;

constexpr uint8_t k7zSignature[] = {0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C};

// Images the windows name that the archive leaves out on purpose: the
// caption buttons have no disabled state to show.
const std::set<std::wstring> kNamedButNotShipped = {L"res\\common\\closebtn4.png", L"res\\common\\minbtn4.png",
                                                    L"res\\common\\closebtnM_4.png"};
// The main window sets these backgrounds itself when its page changes;
// mainWnd.xml names only the first.
const std::set<std::wstring> kPageBackgrounds = {L"res\\mainWnd\\bg1.png", L"res\\mainWnd\\bg2.png",
                                                 L"res\\mainWnd\\bg3.png", L"res\\mainWnd\\bg4.png"};

std::wstring WithBackslashes(std::wstring name) {
    std::replace(name.begin(), name.end(), L'/', L'\\');
    return name;
}

// Every image a window description names: the file of every attribute whose
// name ends in "image", and for an animation every frame of its sequence.
std::set<std::wstring> NamedImages(const std::vector<uint8_t>& xml) {
    std::set<std::wstring> names;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    EXPECT_TRUE(parsed) << parsed.description();
    for (const pugi::xpath_node& found : document.select_nodes("//*")) {
        const pugi::xml_node element = found.node();
        for (const pugi::xml_attribute& attribute : element.attributes()) {
            const std::string name = attribute.name();
            if (name.size() < 5 || name.compare(name.size() - 5, 5, "image") != 0) continue;
            const std::wstring file = ParseImageValue(Utils::Utf8ToWide(attribute.value())).file;
            if (file.empty()) continue;
            if (name != "sequencebkimage") {
                names.insert(WithBackslashes(file));
                continue;
            }
            const int frames = element.attribute("sequencecount").as_int();
            EXPECT_GT(frames, 0) << attribute.value();
            for (int frame = 0; frame < frames; ++frame) {
                const auto path = FormatFramePath(file, frame);
                EXPECT_TRUE(path.has_value()) << attribute.value();
                if (path) names.insert(WithBackslashes(*path));
            }
        }
    }
    return names;
}

// The entry stored under exactly this name (letter case included).
std::optional<SkinArchive::EntryInfo> StoredEntry(const SkinArchive& archive, std::wstring_view name) {
    for (size_t position = 0; position < archive.EntryCount(); ++position) {
        if (archive.EntryName(position) == name) return archive.EntryAt(position);
    }
    return std::nullopt;
}

std::vector<uint8_t> EntryBytes(const SkinArchive& archive, SkinArchive::EntryInfo entry) {
    std::vector<uint8_t> bytes(entry.size);
    EXPECT_TRUE(archive.Read(entry.index, bytes));
    return bytes;
}

// The source of an archive entry: the window files sit in res/, the images
// ("res\\common\\x.png") in res/common/ and the other folders beside them.
std::wstring SourceOf(std::wstring_view entryName) {
    std::wstring relative(entryName);
    if (relative.rfind(L"res\\", 0) == 0) relative.erase(0, 4);
    std::replace(relative.begin(), relative.end(), L'\\', L'/');
    return Utils::Utf8ToWide(NOTAVION_SOURCE_DIR "/res/") + relative;
}

TEST(ProductSkinArchive, HoldsTheWindowsTheProjectAndExactlyTheImagesTheyName) {
    const std::vector<uint8_t> resource = LoadSkinResource();
    ASSERT_GE(resource.size(), sizeof k7zSignature);
    EXPECT_TRUE(std::equal(std::begin(k7zSignature), std::end(k7zSignature), resource.begin()));
    SkinArchive archive;
    ASSERT_TRUE(archive.OpenFromMemory(resource.data(), resource.size()));

    std::multiset<std::wstring> stored;
    for (size_t position = 0; position < archive.EntryCount(); ++position) stored.emplace(archive.EntryName(position));

    std::set<std::wstring> named;
    std::multiset<std::wstring> expected = {L"project.skin", L"language.json"};
    for (const wchar_t* window : kWindowFiles) {
        SCOPED_TRACE(Utils::WideToUtf8(window));
        expected.insert(window);
        const auto entry = StoredEntry(archive, window);
        ASSERT_TRUE(entry.has_value());
        named.merge(NamedImages(EntryBytes(archive, *entry)));
    }
    named.insert(kPageBackgrounds.begin(), kPageBackgrounds.end());
    for (const std::wstring& image : kNamedButNotShipped) {
        // Still named by the windows, so that leaving it out still matters.
        EXPECT_EQ(named.erase(image), 1u) << Utils::WideToUtf8(image);
    }
    for (const std::wstring& image : named) {
        for (const ArtDensity& art : kArtDensities) expected.insert(ArtVariantName(image, art.suffix));
    }
    std::vector<std::wstring> missing;
    std::vector<std::wstring> unexpected;
    std::set_difference(expected.begin(), expected.end(), stored.begin(), stored.end(), std::back_inserter(missing));
    std::set_difference(stored.begin(), stored.end(), expected.begin(), expected.end(), std::back_inserter(unexpected));
    EXPECT_THAT(missing, IsEmpty());
    EXPECT_THAT(unexpected, IsEmpty());

    // Every entry holds the bytes of its file as it stands now: the archive
    // was packed again after the last change.
    for (size_t position = 0; position < archive.EntryCount(); ++position) {
        const std::wstring name(archive.EntryName(position));
        SCOPED_TRACE(Utils::WideToUtf8(name));
        std::string source;
        ASSERT_TRUE(platform::ReadWholeFile(SourceOf(name), source));
        EXPECT_EQ(EntryBytes(archive, archive.EntryAt(position)), std::vector<uint8_t>(source.begin(), source.end()));
    }
}

TEST(ProductSkinArchive, FindsTheNamesAsTheWindowsAskForThem) {
    const SkinArchive* archive = EmbeddedSkin();
    ASSERT_NE(archive, nullptr);
    // An empty resource folder: the disk cannot answer for the archive.
    const testsupport::TempFolder empty;
    const SkinFiles files(archive, empty.Path());

    struct Case {
        const wchar_t* asked;
        const wchar_t* stored;
    };
    const Case cases[] = {
        // The installer creates its main window from "MainWnd.xml".
        {L"MainWnd.xml", L"mainWnd.xml"},
        // The folder button's images, which mainWnd.xml names with "/".
        {L"res/mainWnd/chDirBtn1.png", L"res\\mainWnd\\chDirBtn1.png"},
        {L"res/mainWnd/chDirBtn2.png", L"res\\mainWnd\\chDirBtn2.png"},
        {L"res/mainWnd/chDirBtn3.png", L"res\\mainWnd\\chDirBtn3.png"},
    };
    const auto mainWindow = StoredEntry(*archive, L"mainWnd.xml");
    ASSERT_TRUE(mainWindow.has_value());
    const std::vector<uint8_t> xml = EntryBytes(*archive, *mainWindow);
    const std::string mainXml(xml.begin(), xml.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(Utils::WideToUtf8(c.asked));
        const auto entry = StoredEntry(*archive, c.stored);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(archive->Find(c.asked), entry);
        const auto loaded = files.Load(c.asked);
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(*loaded, EntryBytes(*archive, *entry));
    }
    // The skin still writes those names as the cases ask for them.
    for (const Case& c : cases) {
        if (std::wstring_view(c.asked).find(L'/') == std::wstring_view::npos) continue;
        const std::string asked = Utils::WideToUtf8(c.asked);
        EXPECT_NE(mainXml.find("\"" + asked + "\""), std::string::npos) << asked;
    }
}

}  // namespace
}  // namespace toolkit::product_test
