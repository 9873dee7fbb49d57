// Pictures of the product's windows, drawn from the skin archive built into
// this program on the headless host, compared with the committed reference
// pictures in golden/ (tests/ui/GoldenCompare.h): the scenes of
// ProductScenes.h, at 100 %, and at 150 % and 200 % where the window
// draws the art rendered for that scale and its fonts at the scale's size.
// NOTAVION_UPDATE_GOLDEN=1 writes the references anew; every run leaves
// its pictures in the snapshot folder.
#include "GoldenCompare.h"
#include "ProductScenes.h"
#include "ProductSkin.h"
#include "support/TestFiles.h"
#include "ui/toolkit/archive/SkinFiles.h"
#include "ui/host/headless/HeadlessHost.h"
#include "ui/toolkit/controls/CComboUI.h"
#include "utils/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace toolkit::product_test {
namespace {

const test::GoldenFolders kFolders{NOTAVION_TEST_GOLDEN_DIR, NOTAVION_TEST_SNAPSHOT_DIR};

// One scene at scale percent, in the language registered; the pictures
// of 100 % keep their plain names.
void DrawScene(const Scene& scene, int percent) {
    SCOPED_TRACE(scene.name);
    const float scale = static_cast<float>(percent) / 100.0f;
    HeadlessProductWindow window(scene.file, scale);
    ASSERT_TRUE(window.loaded);
    const Size skin = window.Window().Skin().size;
    EXPECT_EQ(window.Window().ClientSize(), (Size{skin.cx * percent / 100, skin.cy * percent / 100}));
    scene.setUp(window.Window(), [&window](uint32_t ms) { window.Host().Advance(ms); });
    const std::string name = percent == 100 ? scene.name : scene.name + "@" + std::to_string(percent);
    test::CompareWithGolden(kFolders, name, window.Host().Render());
}

// The scenes in Chinese, the skin's own language.
void Draw(const std::vector<Scene>& scenes, int percent = 100) {
    ASSERT_EQ(UseLanguage(kChinese), kChinese);
    for (const Scene& scene : scenes) DrawScene(scene, percent);
}

void DrawInLanguage(const Scene& scene) { DrawScene(scene, 100); }

TEST(ProductSkinGolden, TheMainWindowsFourPages) { Draw(MainWindowScenes()); }

TEST(ProductSkinGolden, TheFiveDialogs) { Draw(DialogScenes()); }

TEST(ProductSkinGolden, TheMainWindowsFourPagesAt150And200Percent) {
    Draw(MainWindowScenes(), 150);
    Draw(MainWindowScenes(), 200);
}

TEST(ProductSkinGolden, TheFiveDialogsAt150And200Percent) {
    Draw(DialogScenes(), 150);
    Draw(DialogScenes(), 200);
}

// The first pages (the custom page also with the language list open), the
// finished page and the exit question in languages of other scripts and
// lengths: English, German (long words), Japanese and Korean, each in its
// own face; and the open list in Chinese.
TEST(ProductSkinGolden, PagesAndTheExitQuestionInOtherLanguages) {
    const std::pair<int, const char*> languages[] = {
        {0, "en-US"}, {5, "de-DE"}, {9, "ja-JP"}, {10, "ko-KR"}, {kChinese, "zh-CN"}};
    const auto named = [](const std::vector<Scene>& scenes, const std::string& name) {
        return *std::find_if(scenes.begin(), scenes.end(), [&](const Scene& scene) { return scene.name == name; });
    };
    Scene withList = named(MainWindowScenes(), "main-custom");
    withList.name = "main-custom-list";
    withList.setUp = [custom = withList.setUp](SkinWindowBase& window, const AdvanceClock& advance) {
        custom(window, advance);
        auto* languages = FindControl<CComboUI>(window, L"languageCombo");
        ASSERT_NE(languages, nullptr);
        // Placed against its box where the page has laid it out.
        window.UpdateLayout();
        ASSERT_TRUE(languages->OpenList());
    };
    for (const auto& [index, code] : languages) {
        SCOPED_TRACE(code);
        ASSERT_EQ(UseLanguage(index), index);
        std::vector<Scene> scenes = {withList};
        if (index != kChinese) {
            scenes.insert(scenes.begin(), {named(MainWindowScenes(), "main-welcome"), named(MainWindowScenes(), "main-custom"),
                                           named(MainWindowScenes(), "main-finished"), named(DialogScenes(), "dialog-exit")});
        }
        for (Scene scene : scenes) {
            scene.name += std::string("-") + code;
            DrawInLanguage(scene);
        }
    }
    UseLanguage(kChinese);
}

}  // namespace
}  // namespace toolkit::product_test
