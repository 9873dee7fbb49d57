// Skin files into windows: the root's attributes, fonts, the tree and
// its classes, the box layout, and skins that are broken.
#include "ToolkitFixture.h"
#include "ui/toolkit/controls/CButtonUI.h"
#include "ui/toolkit/controls/CEditUI.h"
#include "ui/toolkit/controls/COptionUI.h"
#include "ui/toolkit/controls/CProgressUI.h"
#include "ui/toolkit/controls/Containers.h"
#include "ui/toolkit/controls/SequenceControls.h"
#include "ui/toolkit/skin/TextTable.h"
#include "ui/toolkit/window/ControlOperations.h"

#include <gmock/gmock.h>

namespace toolkit {
namespace {

using test::FullSkin;
using test::LoadXml;
using test::RecordingWindow;

TEST(SkinBuilder, TheFullTestSkinBuildsEveryElement) {
    FullSkin skin;
    ASSERT_TRUE(skin.loaded);
    const SkinDescription& d = skin.window.Skin();
    // The size and caption come from the root element's attributes. The caption rectangle is read
    // as four margins, and here only its fourth value, 30, is set.
    EXPECT_EQ(d.size, (Size{320, 220}));
    EXPECT_EQ(d.caption, (Rect{0, 0, 0, 30}));
    EXPECT_EQ(d.roundCorner, (Size{2, 2}));
    // Root attributes the toolkit does not know are kept by name.
    EXPECT_EQ(skin.window.CustomAttribute(L"showshadow"), L"true");
    EXPECT_EQ(skin.window.CustomAttribute(L"shadowcolor"), L"#26003B76");
    EXPECT_EQ(skin.window.CustomAttribute(L"mysetting"), L"kept");
    // "size" is a root attribute the builder consumes into the skin description, so it does not
    // appear among the custom attributes. Only names the builder does not handle are kept there.
    EXPECT_EQ(skin.window.CustomAttribute(L"size"), std::nullopt);

    // Each pair names a control and the class string its GetClass must return. GetInterface with
    // that same string must hand back the control itself.
    struct Expected {
        const wchar_t* name;
        const wchar_t* kind;
    };
    const Expected controls[] = {
        {L"winCtn", L"VerticalLayout"}, {L"titleBar", L"HorizontalLayout"}, {L"title", L"Label"},
        {L"spacer", L"Control"},        {L"minbtn", L"Button"},             {L"pages", L"TabLayout"},
        {L"agree", L"CheckBox"},        {L"link", L"Option"},               {L"dir", L"Edit"},
        {L"bar", L"Progress"},          {L"anim", L"SequenceLabel"},
    };
    // The ASSERT stops at the first name that is missing, and the streamed name shows which one it
    // was.
    for (const Expected& c : controls) {
        CControlUI* control = LookupControl(skin.window, c.name);
        ASSERT_NE(control, nullptr) << Utils::WideToUtf8(c.name);
        EXPECT_EQ(control->GetClass(), c.kind);
        EXPECT_EQ(control->GetInterface(c.kind), control);
    }
    // A lookup that differs from "minbtn" only in case finds nothing. Attribute names, by
    // contrast, can match without regard to case (see UnknownNamesAndAttributes).
    EXPECT_EQ(LookupControl(skin.window, L"MinBtn"), nullptr);  // names are exact
    // A sequence label also answers to "Label", so code that asks for a label interface gets it.
    // It does not answer to "Button".
    EXPECT_EQ(skin[L"anim"]->GetInterface(L"Label"), skin[L"anim"]);
    EXPECT_EQ(skin[L"anim"]->GetInterface(L"Button"), nullptr);

    // The check states and the edit text are taken from attributes in the skin.
    EXPECT_TRUE(IsChecked(skin[L"agree"]));
    EXPECT_FALSE(IsChecked(skin[L"link"]));
    EXPECT_EQ(ReadControlText(skin[L"dir"]), L"C:\\Apps");
    // Fonts are registered under their id attribute. The ASSERT guards the dereference of
    // InfoOf(2) on the next line.
    ASSERT_TRUE(skin.window.Fonts().Has(2));
    EXPECT_TRUE(skin.window.Fonts().InfoOf(2)->underline);
    EXPECT_EQ(skin.window.Fonts().DefaultId(), 0);
    EXPECT_EQ(skin.window.Fonts().InfoOf(1)->size, 18);
}

// After loading, only the selected page of a tab layout is visible.
TEST(SkinBuilder, TabLayoutsStartOnTheirFirstPage) {
    FullSkin skin;
    auto* pages = As<CTabLayoutUI>(skin[L"pages"]);
    EXPECT_EQ(pages->GetCurSel(), 0);
    EXPECT_TRUE(skin[L"page0"]->IsVisible());
    EXPECT_FALSE(skin[L"page1"]->IsVisible());
    // "bar" sits on the second page. It reads false here while that page is hidden, and it reads
    // true once page 1 is shown (see the TabPages test).
    EXPECT_FALSE(skin[L"bar"]->IsVisibleOnScreen());
    // A first page hidden in the skin: the first visible one is selected.
    RecordingWindow window;
    ASSERT_TRUE(LoadXml(window, R"(<Window size="10,10"><TabLayout name="t">
        <Control name="a" visible="false"/><Control name="b"/><Control name="c"/></TabLayout></Window>)"));
    // With "a" hidden at index 0, "b" at index 1 becomes the current page. "c" is not selected and
    // is hidden, so only one page shows.
    EXPECT_EQ(static_cast<CTabLayoutUI*>(window.FindControl(L"t"))->GetCurSel(), 1);
    EXPECT_FALSE(window.FindControl(L"c")->IsVisible());
}

TEST(SkinBuilder, UnknownNamesAndAttributes) {
    RecordingWindow window;
    ASSERT_TRUE(LoadXml(window, R"(<Window size="100,50" frobnicate="1">
        <VerticalLayout name="root" wobble="3">
          <Gadget name="g"><Label name="insideGadget"/></Gadget>
          <sequencelabel name="s" SequenceCount="7" sequenceBkImage="x%d.png"/>
          <Label name="l" text="x"><Label name="insideLabel"/></Label>
        </VerticalLayout></Window>)"));
    // The unknown element Gadget is dropped together with its whole subtree.
    EXPECT_EQ(window.FindControl(L"g"), nullptr);
    EXPECT_EQ(window.FindControl(L"insideGadget"), nullptr);
    // A Label is not a container, so elements nested under it are dropped as well.
    EXPECT_EQ(window.FindControl(L"insideLabel"), nullptr);
    // The lowercase element still yields a control, so this element name is matched without regard
    // to case.
    auto* sequence = static_cast<CSequenceLabelUI*>(window.FindControl(L"s"));
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->GetSequenceCount(), 7);  // compared ignoring case
    EXPECT_EQ(sequence->GetSequenceImage(), L"");  // "sequencebkimage" is compared exactly
    // An unknown root attribute is kept verbatim. An unknown attribute on a control ("wobble") has
    // no effect that is checked here.
    EXPECT_EQ(window.CustomAttribute(L"frobnicate"), L"1");
}

TEST(SkinBuilder, BrokenSkinsFailCleanly) {
    struct Case {
        const char* what;
        std::string xml;
        bool builds;
    };
    // This is well-formed XML, 10,000 layouts deep. The table expects it to fail, so nesting depth
    // alone is enough for a skin to be rejected.
    std::string deep = "<Window size=\"10,10\">";
    for (int i = 0; i < 10000; ++i) deep += "<VerticalLayout>";
    for (int i = 0; i < 10000; ++i) deep += "</VerticalLayout>";
    deep += "</Window>";
    // The first six cases must fail. "another root" shows that only a Window root is accepted. The
    // last three must build: an empty tree, missing images and unreadable values do not abort the
    // load.
    const Case cases[] = {
        {"not XML", "this is not xml <", false},
        {"empty", "", false},
        {"no root", "<?xml version=\"1.0\"?>", false},
        {"another root", "<Dialog size=\"1,1\"><Label/></Dialog>", false},
        {"unclosed", "<Window><Label></Window>", false},
        {"10,000 nested layouts", deep, false},
        {"no tree", "<Window size=\"10,10\"><Font id=\"0\" size=\"12\"/></Window>", true},
        {"images that are missing", R"(<Window size="10,10"><Button name="b" normalimage="none.png" bkimage="file='gone.png' corner='1,1,1,1'"/></Window>)", true},
        {"bad values", R"(<Window size="x" caption="1,2"><Label pos="a,b" width="-4" font="z" textcolor="#nope"/></Window>)", true},
    };
    for (const Case& c : cases) {
        RecordingWindow window;
        std::wstring error;
        // On a failed load there must be an error text and no root, so a half-built tree never
        // survives a failure.
        EXPECT_EQ(LoadXml(window, c.xml, &error), c.builds) << c.what;
        if (!c.builds) {
            EXPECT_FALSE(error.empty()) << c.what;
            EXPECT_EQ(window.Root(), nullptr) << c.what;
        }
        // Whatever built can be painted.
        host::HeadlessHost host(window);
        host.Render();
    }
}

TEST(SkinBuilder, MultiLanguageElementsFillTheTextTable) {
    // The text table is shared global state. It is cleared before and after the test so that
    // entries do not leak between tests.
    ClearInterfaceTextsForTesting();
    RecordingWindow window;
    // The MultiLanguage element stores id 901, and the label's %{901} reference then shows that
    // value.
    ASSERT_TRUE(LoadXml(window, R"(<Window size="10,10"><MultiLanguage id="901" value="多语言"/><Label name="l" text="%{901}"/></Window>)"));
    EXPECT_EQ(static_cast<CLabelUI*>(window.FindControl(L"l"))->GetShownText(), L"多语言");
    ClearInterfaceTextsForTesting();
}

// The box rule: fixed sizes kept, the rest shared equally, padding as
// outer margin, hidden children taking no space, "pos" as a fixed size.
TEST(Layout, BoxesShareWhatTheFixedChildrenLeave) {
    // "gone" is hidden and takes no height. The row's padding "5,2,5,3" is read as left, top,
    // right and bottom margins.
    RecordingWindow window;
    ASSERT_TRUE(LoadXml(window, R"(<Window size="100,61">
        <VerticalLayout name="v">
          <Control name="top" height="10"/>
          <Control name="gone" height="20" visible="false"/>
          <HorizontalLayout name="row" padding="5,2,5,3">
            <Control name="a" width="30"/>
            <Label name="b" pos="0,0,0,12"/>
            <Control name="c"/>
            <Control name="d" padding="1,0,1,0" width="7"/>
          </HorizontalLayout>
          <Control name="rest"/>
        </VerticalLayout></Window>)"));
    host::HeadlessHost host(window);
    host.Render();
    auto pos = [&](const wchar_t* name) { return window.FindControl(name)->GetPos(); };
    EXPECT_EQ(pos(L"top"), (Rect{0, 0, 100, 10}));
    // 61 - 10 - margins 5 = 46 shared by two: 23 each.
    EXPECT_EQ(pos(L"row"), (Rect{5, 12, 95, 35}));
    // "rest" starts after the row's bottom margin: 35 + 3 = 38. It takes its 23 rows to reach 61.
    EXPECT_EQ(pos(L"rest"), (Rect{0, 38, 100, 61}));
    // Row 90 wide: 30 and 7 fixed, 2 of margins, 51 shared: 26 and 25.
    EXPECT_EQ(pos(L"a"), (Rect{5, 12, 35, 35}));
    // "b" starts at 35, right after "a". Of the 51 shared columns, the odd one goes to the first
    // flexible child, so "b" gets 26 and "c" gets 25. The pos value's fourth number, 12, gives "b"
    // rows 12 to 24.
    EXPECT_EQ(pos(L"b"), (Rect{35, 12, 61, 24}));  // "pos" fixed only its height
    EXPECT_EQ(pos(L"c"), (Rect{61, 12, 86, 35}));
    // "d" has a left margin of 1, so it starts at 86 + 1 = 87. It ends at 87 + 7 = 94, and its
    // right margin of 1 reaches the row's edge at 95.
    EXPECT_EQ(pos(L"d"), (Rect{87, 12, 94, 35}));

    // Showing a hidden child and fixing a width lay the box out again.
    ShowControl(window.FindControl(L"gone"), true);
    FixControlWidth(window.FindControl(L"a"), 10);
    host.Render();
    // Shown, "gone" takes rows 10 to 30. That leaves 61 - 30 - 5 = 26 shared, 13 each, so the row
    // spans 32 to 45 and "a" is now 10 wide.
    EXPECT_EQ(pos(L"gone"), (Rect{0, 10, 100, 30}));
    EXPECT_EQ(pos(L"a"), (Rect{5, 32, 15, 45}));
}

TEST(Layout, TheScaleRunsThroughTheLayout) {
    FullSkin skin(2.0f);
    // A scale of 2 doubles the root size, 320x220 to 640x440, and the title bar height, 30 to 60.
    EXPECT_EQ(skin.window.InitialSize(), (Size{640, 440}));
    EXPECT_EQ(skin[L"titleBar"]->GetPos(), (Rect{0, 0, 640, 60}));
    // The close button ends at the right edge, 60 pixels wide at this scale.
    EXPECT_EQ(skin[L"closebtn"]->GetPos(), (Rect{580, 0, 640, 60}));
}

}  // namespace
}  // namespace toolkit
