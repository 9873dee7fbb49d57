// Pictures of the full test skin compared with reference pictures, per
// text rasterizer (FreeType natively, GDI under Wine), within a small
// tolerance. NOTAVION_UPDATE_GOLDEN=1 writes the references anew; every run
// leaves its pictures in the snapshot folder for a person to look at.
#include "GoldenCompare.h"
#include "ToolkitFixture.h"
#include "ui/toolkit/controls/CProgressUI.h"
#include "ui/toolkit/window/ControlOperations.h"
#include "ui/toolkit/window/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace toolkit {
namespace {

using test::FullSkin;

const test::GoldenFolders kFolders{NOTAVION_TEST_GOLDEN_DIR, NOTAVION_TEST_SNAPSHOT_DIR};

TEST(Golden, TheFullTestSkinInItsStates) {
    struct Case {
        std::string name;
        float scale;
        std::function<void(FullSkin&)> act;
    };
    const Case cases[] = {
        {"full-page0", 1.0f, [](FullSkin&) {}},
        {"full-page0-hot", 1.0f, [](FullSkin& skin) { ASSERT_TRUE(skin.host->MoveTo(L"go")); }},
        {"full-page0-pushed-focus", 1.0f,
         [](FullSkin& skin) {
             skin.host->PressKey(kVkTab);
             skin.host->PressKey(kVkTab);
             skin.host->PressKey(kVkTab);
             ASSERT_TRUE(skin.host->MoveTo(L"go"));
             skin.host->PressAt(Point{skin[L"go"]->GetPos().left + 20, skin[L"go"]->GetPos().top + 18});
         }},
        {"full-page1", 1.0f,
         [](FullSkin& skin) {
             ShowTabPage(skin[L"pages"], 1, false);
             SetProgressValue(skin[L"bar"], 40);
             skin.host->Advance(48);
         }},
        {"full-page0-200", 2.0f, [](FullSkin&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FullSkin skin(c.scale);
        ASSERT_TRUE(skin.loaded);
        c.act(skin);
        test::CompareWithGolden(kFolders, c.name, skin.host->Render());
    }
}

// After a tick of the animation only its rectangle is painted again.
TEST(Golden, ATickRepaintsOnlyTheAnimation) {
    FullSkin skin;
    ShowTabPage(skin[L"pages"], 1, false);
    const Bitmap before = skin.host->Render();
    skin.host->Advance(24);
    const Bitmap& after = skin.host->Render();
    EXPECT_EQ(skin.host->Repainted(), skin[L"anim"]->GetPos());
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            if (!skin[L"anim"]->GetPos().Contains(Point{x, y})) {
                ASSERT_EQ(after.At(x, y), before.At(x, y));
            }
        }
    }
}

}  // namespace
}  // namespace toolkit
