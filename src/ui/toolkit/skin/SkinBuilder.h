#pragma once
// Builds a window's description from its skin XML: the root "Window"
// element's attributes (unknown ones kept by name), the fonts, the texts
// of "MultiLanguage" elements, and the control tree.
#include "ui/toolkit/controls/CControlUI.h"
#include "ui/toolkit/paint/Fonts.h"
#include "ui/toolkit/skin/ControlRegistry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace toolkit {

// Caps on what a skin file may hold; a file past one fails to build.
constexpr size_t kMaxSkinFileBytes = 4u << 20;
constexpr int kMaxSkinDepth = 200;
constexpr int kMaxSkinControls = 20000;

struct FontDefinition {
    int id = 0;
    FontInfo info;
    bool isDefault = false;
};

struct SkinDescription {
    Size size;          // initial client size
    Rect caption;       // drag band margins
    Size roundCorner;   // corner ellipse of the window region
    Rect sizeBox;       // resize margins
    Size minInfo;       // minimum tracking size
    // Root attributes the toolkit does not know ("showshadow" …), by name.
    std::map<std::wstring, std::wstring, std::less<>> customAttributes;
    std::vector<FontDefinition> fonts;
    std::unique_ptr<CControlUI> root;
};

struct SkinBuildResult {
    std::optional<SkinDescription> description;  // nothing when the build failed
    std::wstring error;                          // why, for the trace
};

// Parses xml (UTF-8 or UTF-16 with a byte-order mark) and builds the
// tree; element names the registry does not know go to callback (may be
// null), and an element nobody makes is skipped with its children.
// Fails for text that is not XML, a root that is not "Window", and a file
// past the caps. Texts of "MultiLanguage" elements go to the interface
// text table.
SkinBuildResult BuildSkin(const uint8_t* xml, size_t size, ISkinBuilderCallback* callback);

}  // namespace toolkit
