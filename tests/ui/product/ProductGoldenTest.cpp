// Pictures of the product's windows, drawn from the skin archive built into
// this program on the headless host, compared with the committed reference
// pictures in golden/ (tests/ui/GoldenCompare.h): the scenes of
// ProductScenes.h. NOTAVION_UPDATE_GOLDEN=1 writes the references
// anew; every run leaves its pictures in the snapshot folder.
#include "GoldenCompare.h"
#include "ProductScenes.h"
#include "ProductSkin.h"
#include "support/TestFiles.h"
#include "ui/toolkit/archive/SkinFiles.h"
#include "ui/host/headless/HeadlessHost.h"
#include "utils/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace toolkit::product_test {
namespace {

const test::GoldenFolders kFolders{NOTAVION_TEST_GOLDEN_DIR, NOTAVION_TEST_SNAPSHOT_DIR};

// One window of the embedded skin on a headless host. Its resource folder
// is empty, so every file it draws comes from the archive.
class Win32Window {
public:
    explicit Win32Window(const wchar_t* file) : m_Files(EmbeddedSkin(), m_Empty.Path()), m_Host(m_Window) {
        m_Window.SetFileLoader([this](std::wstring_view name) { return m_Files.Load(name); });
        const auto xml = m_Files.Load(file);
        EXPECT_TRUE(xml.has_value()) << Utils::WideToUtf8(file);
        std::wstring error;
        loaded = xml && m_Window.LoadSkin(xml->data(), xml->size(), &error);
        EXPECT_TRUE(loaded) << Utils::WideToUtf8(error);
        m_Host.Render();
    }
    host::HeadlessHost& Host() { return m_Host; }
    SkinWindowBase& Window() { return m_Window; }

    bool loaded = false;

private:
    const testsupport::TempFolder m_Empty;
    const SkinFiles m_Files;
    ProductWindow m_Window;
    host::HeadlessHost m_Host;
};

void Draw(const std::vector<Scene>& scenes) {
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        Win32Window window(scene.file);
        ASSERT_TRUE(window.loaded);
        scene.setUp(window.Window(), [&window](uint32_t ms) { window.Host().Advance(ms); });
        test::CompareWithGolden(kFolders, scene.name, window.Host().Render());
    }
}

TEST(ProductSkinGolden, TheMainWindowsFourPages) { Draw(MainWindowScenes()); }

TEST(ProductSkinGolden, TheFiveDialogs) { Draw(DialogScenes()); }

}  // namespace
}  // namespace toolkit::product_test
