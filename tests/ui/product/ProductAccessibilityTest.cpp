// What a screen reader reads of each window of the product's skin: every
// page of the main window and every dialog, as a table of the window's
// children in reading order, with role, name, states, place (skin pixels
// at 100 %, doubled at 200 %), value and default action.
#include "ProductScenes.h"
#include "ProductSkin.h"
#include "ui/toolkit/access/AccessibleView.h"
#include "ui/windows/WindowTexts.h"
#include "utils/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkit::product_test {
namespace {

// Gives the short role word used in the tables; any role other than the eight listed prints as
// "other".
std::string RoleName(access::Role role) {
    switch (role) {
        case access::Role::kPushButton:
            return "button";
        case access::Role::kCheckBox:
            return "checkbox";
        case access::Role::kRadioButton:
            return "radio";
        case access::Role::kStaticText:
            return "text";
        case access::Role::kEditableText:
            return "edit";
        case access::Role::kProgressBar:
            return "progress";
        case access::Role::kComboBox:
            return "combo";
        case access::Role::kLink:
            return "link";
        default:
            return "other";
    }
}

// Joins the names of the set bits with spaces, in the order of kNames and not in bit order, so
// focusable|linked always reads "focusable linked". Bits that are not listed are dropped, and zero
// gives "", which shows as "[]" in a row.
std::string StateNames(uint32_t states) {
    namespace state = access::state;
    static constexpr std::pair<uint32_t, const char*> kNames[] = {
        {state::kFocusable, "focusable"}, {state::kFocused, "focused"},     {state::kChecked, "checked"},
        {state::kUnavailable, "unavailable"}, {state::kInvisible, "invisible"}, {state::kReadOnly, "readonly"},
        {state::kCollapsed, "collapsed"}, {state::kExpanded, "expanded"},   {state::kHasPopup, "haspopup"},
        {state::kLinked, "linked"},
    };
    std::string names;
    for (const auto& [bit, name] : kNames) {
        if (states & bit) names += (names.empty() ? "" : " ") + std::string(name);
    }
    return names;
}

std::string ActionNameOf(access::Action action) { return Utils::WideToUtf8(access::ActionName(action)); }

// One child as a line: role "name" [states] @left,top,width,height
// =value !action (value and action only when there is one).
std::string Row(const access::Description& d, float scale) {
    // Converts device pixels back to skin pixels by dividing by the scale, adding 0.5 and
    // truncating. For example, a width of 448 at scale 2 gives 224.5, which truncates to 224, so
    // tables written at 100 % also hold at 200 %.
    const auto skin = [scale](int length) { return std::to_string(static_cast<int>(length / scale + 0.5f)); };
    std::string row = RoleName(d.role) + " \"" + Utils::WideToUtf8(d.name) + "\" [" + StateNames(d.states) + "] @" +
                      skin(d.location.left) + "," + skin(d.location.top) + "," + skin(d.location.Width()) + "," +
                      skin(d.location.Height());
    // An empty value or kNone action leaves its part out, which is why text rows end at the place.
    if (!d.value.empty()) row += " =" + Utils::WideToUtf8(d.value);
    if (d.action != access::Action::kNone) row += " !" + ActionNameOf(d.action);
    return row;
}

// Builds the headless window at the given scale, runs the scene's setUp with a clock that moves
// the host forward, lays the window out and then describes each child in the order Children gives.
// A window that fails to load returns no rows, so comparing it against its table fails.
std::vector<std::string> ReaderView(const Scene& scene, float scale, int language = kChinese) {
    // The language is applied before the window is built and stays in effect after this call,
    // which is why the English test switches back to Chinese when it is done.
    UseLanguage(language);
    // The actions named as the installer names them.
    access::SetActionNamer(&WindowTexts::ActionName);
    HeadlessProductWindow product(scene.file, scale);
    if (!product.loaded) return {};
    scene.setUp(product.Window(), [&product](uint32_t ms) { product.Host().Advance(ms); });
    // Layout runs after setUp so that the rectangles read reflect the texts and states the scene
    // has just set.
    product.Window().UpdateLayout();
    access::AccessibleView view(product.Window());
    std::vector<std::string> rows;
    for (const int32_t id : view.Children()) {
        access::Description description;
        // Each id from Children is expected to be found; if it is not, the row still gets added,
        // built from a default description, and the table comparison shows where.
        EXPECT_EQ(view.Describe(id, description), access::Lookup::kFound);
        rows.push_back(Row(description, scale));
    }
    return rows;
}

// Searches the main window scenes first and then the dialogs. An unknown name records a failure
// and returns the first main scene, so the caller still gets a valid reference.
const Scene& SceneNamed(const std::string& name) {
    for (const auto* scenes : {&MainWindowScenes(), &DialogScenes()}) {
        for (const Scene& scene : *scenes) {
            if (scene.name == name) return scene;
        }
    }
    ADD_FAILURE() << "no scene " << name;
    return MainWindowScenes().front();
}

// One expected table: the scene's name and its rows, in reading order.
struct ReaderCase {
    const char* scene;
    std::vector<std::string> rows;
};

// The screen reader's view of every page and dialog, in Chinese. The
// primary answer comes first (the Tab order's first stop); pictures are
// not read; the image buttons have the skin's names.
const ReaderCase kChineseCases[] = {
    {"main-welcome",
     {
         "button \"立即安装\" [focusable] @188,240,224,48 !按下",
         "button \"最小化\" [focusable] @536,3,30,30 !按下",
         "button \"关闭\" [focusable] @566,3,30,30 !按下",
         "text \"Notavion\" [] @0,152,600,40",
         "link \"自定义安装\" [focusable linked] @256,352,88,24 !跳转",
     }},
    {"main-custom",
     {
         "button \"立即安装\" [focusable] @188,240,224,48 !按下",
         "button \"返回\" [focusable] @4,3,30,30 !按下",
         "button \"最小化\" [focusable] @536,3,30,30 !按下",
         "button \"关闭\" [focusable] @566,3,30,30 !按下",
         "edit \"安装位置\" [focusable] @100,120,352,40 =C:\\Program Files (x86)\\Notavion",
         "button \"浏览\" [focusable] @460,120,40,40 !按下",
         "checkbox \"创建桌面快捷方式\" [focusable checked] @100,184,200,16 !取消选中",
         "checkbox \"添加到快速启动栏\" [focusable checked] @300,184,200,16 !取消选中",
         "text \"语言\" [] @100,312,28,32",
         "combo \"语言\" [focusable collapsed haspopup] @136,312,180,32 =简体中文 !打开",
     }},
    {"main-installing",
     {
         "text \"正在安装中:40%，请稍候...\" [] @0,288,600,20",
         "progress \"安装进度\" [readonly] @120,320,360,8 =40%",
     }},
    {"main-finished",
     {
         "button \"立即体验\" [focusable] @188,272,224,48 !按下",
         "text \"Notavion\" [] @35,8,80,20",
         "button \"最小化\" [focusable] @536,3,30,30 !按下",
         "button \"关闭\" [focusable] @566,3,30,30 !按下",
         "text \"安装完成\" [] @0,208,600,32",
     }},
    {"dialog-running",
     {
         "text \"温馨提示\" [] @12,1,200,28",
         "button \"关闭\" [focusable] @326,1,30,28 !按下",
         "text \"安装程序检测到Notavion\r\n正在运行，请退出程序后再安装\" [] @24,41,312,126",
     }},
    {"dialog-network-poor",
     {
         "text \"温馨提示\" [] @12,1,200,28",
         "button \"关闭\" [focusable] @326,1,30,28 !按下",
         "text \"当前网络环境较差，请在网络通畅时进行安装\" [] @24,41,312,126",
     }},
    {"dialog-exit",
     {
         "button \"是\" [focusable] @84,128,88,32 !按下",
         "button \"否\" [focusable] @188,128,88,32 !按下",
         "text \"温馨提示\" [] @12,1,200,28",
         "button \"关闭\" [focusable] @326,1,30,28 !按下",
         "text \"您确定要退出安装吗？\" [] @128,52,184,48",
     }},
    {"dialog-installed",
     {
         "button \"安装最新版本\" [focusable] @72,124,120,32 !按下",
         "button \"打开软件\" [focusable] @208,124,120,32 !按下",
         "text \"温馨提示\" [] @12,1,200,28",
         "button \"关闭\" [focusable] @366,1,30,28 !按下",
         "text \"检测到计算机中已存在此软件，是否为您更新为最新版本？\" [] @116,48,232,48",
     }},
    {"dialog-network-retry",
     {
         "button \"重新安装\" [focusable] @76,124,96,32 !按下",
         "button \"稍后再试\" [focusable] @188,124,96,32 !按下",
         "text \"温馨提示\" [] @12,1,200,28",
         "button \"关闭\" [focusable] @326,1,30,28 !按下",
         "text \"当前网络环境较差，请在网络通畅时进行重试\" [] @128,48,160,48",
     }},
};

TEST(ProductAccessibility, EachPageAndDialogReadsAsItsTable) {
    // Comparing the count keeps the tables in step with the scene lists, so a scene added without
    // a table fails here.
    size_t scenes = 0;
    for (const auto* list : {&MainWindowScenes(), &DialogScenes()}) scenes += list->size();
    ASSERT_EQ(std::size(kChineseCases), scenes) << "every scene has its table";
    for (const ReaderCase& c : kChineseCases) {
        SCOPED_TRACE(c.scene);
        EXPECT_EQ(ReaderView(SceneNamed(c.scene), 1.0f), c.rows);
    }
}

TEST(ProductAccessibility, PlacesFollowTheDisplayScale) {
    // The rows give skin pixels: at 200 % the device rectangles are twice
    // as large and the table reads the same.
    for (const char* scene : {"main-custom", "dialog-exit"}) {
        SCOPED_TRACE(scene);
        // Reuses the 100 % table of the matching scene, because rows are divided back by the
        // scale.
        for (const ReaderCase& c : kChineseCases) {
            if (std::string(c.scene) == scene) {
                EXPECT_EQ(ReaderView(SceneNamed(scene), 2.0f), c.rows);
            }

        }
    }
}

TEST(ProductAccessibility, NamesAndActionsAreInTheInterfaceLanguage) {
    const std::vector<std::string> expected = {
        "button \"Install now\" [focusable] @188,240,224,48 !Press",
        "button \"Minimize\" [focusable] @536,3,30,30 !Press",
        "button \"Close\" [focusable] @566,3,30,30 !Press",
        "text \"Notavion\" [] @0,152,600,40",
        "link \"Customize\" [focusable linked] @256,352,88,24 !Jump",
    };
    // The language index of English, passed straight to UseLanguage through ReaderView.
    constexpr int kEnglish = 0;
    EXPECT_EQ(ReaderView(SceneNamed("main-welcome"), 1.0f, kEnglish), expected);
    // The other tests draw in Chinese.
    UseLanguage(kChinese);

}

}  // namespace
}  // namespace toolkit::product_test
