/*
 * Reads a skin's XML into a SkinDescription. BuildSkin checks the buffer against the caps, parses
 * it with pugixml and requires a Window root. It reads that element's attributes through
 * ReadWindowAttribute, then walks the root's child elements: Font through ReadFont, MultiLanguage
 * texts straight into the interface text table, and a control element through TreeBuilder. Every
 * failure returns an error text and no description, but texts already put in the table stay there.
 */
#include "ui/toolkit/skin/SkinBuilder.h"

#include "ui/toolkit/controls/Containers.h"
#include "ui/toolkit/skin/TextTable.h"
#include "ui/toolkit/skin/ValueForms.h"
#include "utils/Text.h"

#include <pugixml.hpp>

namespace toolkit {
namespace {

// pugixml hands out UTF-8 text here, which is converted to wide. A null pointer is read as empty
// text.
std::wstring Wide(const pugi::char_t* text) { return Utils::Utf8ToWide(text ? text : ""); }

// A value that cannot be read leaves the field as it was. Any name not handled here is kept as
// text under that name, for later lookup.
void ReadWindowAttribute(SkinDescription& skin, const std::wstring& name, const std::wstring& value) {
    if (name == L"size") {
        if (const auto size = ParseSize(value)) skin.size = *size;
    } else if (name == L"caption") {
        if (const auto caption = ParseRect(value)) skin.caption = *caption;
    } else if (name == L"roundcorner") {
        if (const auto round = ParseSize(value)) skin.roundCorner = *round;
    } else if (name == L"sizebox") {
        if (const auto box = ParseRect(value)) skin.sizeBox = *box;
    } else if (name == L"mininfo") {
        if (const auto size = ParseSize(value)) skin.minInfo = *size;
    } else if (name == L"maxinfo") {
        // The windows keep their skin's size: no maximum to hold.
    } else {
        skin.customAttributes[name] = value;
    }
}

// Attributes not listed are ignored. A size below 1 becomes 1, so size='0' and size='-3' both give
// 1. A font without an id attribute keeps id 0.
FontDefinition ReadFont(const pugi::xml_node& node) {
    FontDefinition font;
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        const std::wstring name = Wide(attribute.name());
        const std::wstring value = Wide(attribute.value());
        if (name == L"id") {
            if (const auto id = ParseInt(value)) font.id = *id;
        } else if (name == L"name") {
            font.info.face = value;
        } else if (name == L"size") {
            if (const auto size = ParseInt(value)) font.info.size = std::max(*size, 1);
        } else if (name == L"bold") {
            font.info.bold = ParseBool(value);
        } else if (name == L"italic") {
            font.info.italic = ParseBool(value);
        } else if (name == L"underline") {
            font.info.underline = ParseBool(value);
        } else if (name == L"default") {
            font.isDefault = ParseBool(value);
        }
    }
    return font;
}

// Keeps the control count and the first error across the whole recursion. Because of this, the
// counts carry over between every control element BuildSkin gives one builder.
class TreeBuilder {
public:
    explicit TreeBuilder(ISkinBuilderCallback* callback) : m_Callback(callback) {}

    // The control of node with its subtree, or null when nobody makes it.
    // Sets m_Error when a cap is passed.
    std::unique_ptr<CControlUI> Build(const pugi::xml_node& node, int depth) {
        // Depth is checked before counting, so an element that is too deep is not counted. The
        // caller starts at depth 1, which allows kMaxSkinDepth nested levels.
        if (depth > kMaxSkinDepth) {
            m_Error = L"controls nested more than " + std::to_wstring(kMaxSkinDepth) + L" deep";
            return nullptr;
        }
        // Every element visited counts, including one that nobody makes.
        if (++m_Controls > kMaxSkinControls) {
            m_Error = L"more than " + std::to_wstring(kMaxSkinControls) + L" controls";
            return nullptr;
        }
        const std::wstring element = Wide(node.name());
        // Built-in names are tried before the callback, so a callback cannot replace a built-in
        // control.
        std::unique_ptr<CControlUI> control = CreateBuiltInControl(element);
        if (!control && m_Callback) control = m_Callback->CreateCustomControl(element);
        // The children of an element that is not made are never visited.
        if (!control) return nullptr;
        // Attributes are set in document order and before any child exists.
        for (const pugi::xml_attribute& attribute : node.attributes())
            control->SetAttribute(Wide(attribute.name()), Wide(attribute.value()));
        auto* container = As<CContainerUI>(control.get());
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            std::unique_ptr<CControlUI> item = Build(child, depth + 1);
            // Once an error is set, every level returns null. The partly built subtree is freed
            // when control goes out of scope.
            if (!m_Error.empty()) return nullptr;
            // Children of a control that holds none are dropped.
            if (item && container) container->Add(std::move(item));
        }
        return control;
    }

    const std::wstring& Error() const { return m_Error; }

private:
    ISkinBuilderCallback* m_Callback;
    int m_Controls = 0;
    std::wstring m_Error;
};

}  // namespace

SkinBuildResult BuildSkin(const uint8_t* xml, size_t size, ISkinBuilderCallback* callback) {
    SkinBuildResult result;
    // Checks run cheapest first. Because the size cap comes before parsing, an oversized file is
    // never parsed.
    if (xml == nullptr || size == 0) {
        result.error = L"empty skin file";
        return result;
    }
    if (size > kMaxSkinFileBytes) {
        result.error = L"skin file larger than " + std::to_wstring(kMaxSkinFileBytes) + L" bytes";
        return result;
    }
    pugi::xml_document document;
    // encoding_auto lets pugixml choose the encoding from a byte-order mark or the first bytes.
    const pugi::xml_parse_result parsed = document.load_buffer(xml, size, pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        result.error = L"not valid XML: " + Utils::Utf8ToWide(parsed.description()) + L" at byte " +
                       std::to_wstring(parsed.offset);
        return result;
    }
    const pugi::xml_node window = document.document_element();
    // The element name is compared case-sensitively.
    if (Wide(window.name()) != L"Window") {
        result.error = L"the root element is not Window";
        return result;
    }

    SkinDescription skin;
    for (const pugi::xml_attribute& attribute : window.attributes())
        ReadWindowAttribute(skin, Wide(attribute.name()), Wide(attribute.value()));

    TreeBuilder builder(callback);
    for (const pugi::xml_node& node : window.children()) {
        if (node.type() != pugi::node_element) continue;
        const std::wstring element = Wide(node.name());
        // Children are handled in document order. A control element that nobody makes leaves root
        // null, so the next control element is tried in its place.
        if (element == L"Font") {
            skin.fonts.push_back(ReadFont(node));
        } else if (element == L"MultiLanguage") {
            // An id that is not an integer drops the element. The id is stored in decimal form, so
            // id='007' and id='+7' both set the text for "7".
            const auto id = ParseInt(Wide(node.attribute("id").value()));
            if (id) SetInterfaceText(std::to_wstring(*id), Wide(node.attribute("value").value()));
        } else if (!skin.root) {
            // The first control element is the tree; later ones are ignored.
            skin.root = builder.Build(node, 1);
            // Any build error ends the whole build with no description.
            if (!builder.Error().empty()) {
                result.error = builder.Error();
                return result;
            }
        }
    }
    result.description = std::move(skin);
    return result;
}

}  // namespace toolkit
