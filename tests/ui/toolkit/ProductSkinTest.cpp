// The product's own skin (res/): every window description builds, and every
// image it names is there except the disabled caption-button images, which
// the skin names without shipping them.
#include "ToolkitFixture.h"
#include "ui/toolkit/archive/SkinFiles.h"
#include "ui/toolkit/controls/SequenceAnimation.h"

#include <gmock/gmock.h>

#include <regex>
#include <set>

namespace toolkit {
namespace {

// The skin's images as its XML names them (file='…' or a bare attribute value).
std::set<std::string> NamedImages(const std::string& xml) {
    std::set<std::string> names;
    const std::regex image(R"rx((?:file='|")(res[\\/][^"']+\.png))rx");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), image); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1].str());
    return names;
}

TEST(ProductSkin, EveryWindowBuildsAndItsImagesAreThere) {
    const std::set<std::string> notShipped = {"res\\common\\closebtn4.png", "res\\common\\minbtn4.png",
                                              "res\\common\\closebtnM_4.png"};
    // The window files sit in res/ and name their images from the archive's
    // top, which holds res/ as "res".
    const SkinFiles xmlFiles(nullptr, Utils::Utf8ToWide(NOTAVION_SOURCE_DIR "/res"));
    const SkinFiles imageFiles(nullptr, Utils::Utf8ToWide(NOTAVION_SOURCE_DIR));
    std::set<std::string> notShippedNamed;
    for (const wchar_t* window : {L"mainWnd.xml", L"MessageBox1Wnd.xml", L"MessageBox2Wnd.xml", L"exitTipWnd.xml",
                                  L"InstalledPathTipWnd.xml", L"NetworkTipWnd.xml"}) {
        SCOPED_TRACE(Utils::WideToUtf8(window));
        const auto xml = xmlFiles.Load(window);
        ASSERT_TRUE(xml.has_value());
        test::RecordingWindow built;
        std::wstring error;
        EXPECT_TRUE(built.LoadSkin(xml->data(), xml->size(), &error)) << Utils::WideToUtf8(error);
        for (const std::string& image : NamedImages(std::string(xml->begin(), xml->end()))) {
            if (image.find('%') != std::string::npos) {
                // The animation's frames, 000 to 024.
                for (int frame = 0; frame < 25; ++frame) {
                    const auto path = FormatFramePath(Utils::Utf8ToWide(image), frame);
                    ASSERT_TRUE(path.has_value()) << image;
                    EXPECT_TRUE(imageFiles.Exists(*path)) << Utils::WideToUtf8(*path);
                }
                EXPECT_FALSE(imageFiles.Exists(*FormatFramePath(Utils::Utf8ToWide(image), 25)));
            } else if (notShipped.count(image)) {
                notShippedNamed.insert(image);
                EXPECT_FALSE(imageFiles.Exists(Utils::Utf8ToWide(image))) << image;
            } else {
                EXPECT_TRUE(imageFiles.Exists(Utils::Utf8ToWide(image))) << image;
            }
        }
    }
    EXPECT_EQ(notShippedNamed, notShipped);
}

}  // namespace
}  // namespace toolkit
