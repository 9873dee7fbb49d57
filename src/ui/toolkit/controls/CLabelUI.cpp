/*
 * Implements the label's skin attributes, text measuring and drawing. The stored text keeps its
 * "%{n}" references. GetShownText expands them again on every draw, measure and accessible-name
 * query. Padding is kept in skin pixels and scaled to device pixels when used: by the canvas in
 * TextRect, and by the window's scale in MeasureShownText.
 */
#include "ui/toolkit/controls/CLabelUI.h"

#include "ui/toolkit/controls/AttributeTable.h"
#include "ui/toolkit/controls/ControlWindow.h"
#include "ui/toolkit/paint/Fonts.h"
#include "ui/toolkit/skin/TextTable.h"
#include "ui/toolkit/skin/ValueForms.h"

namespace toolkit {

CControlUI* CLabelUI::GetInterface(std::wstring_view name) {
    // Each class answers its own interface name and otherwise asks its base. So As<CLabelUI> also
    // finds edits, progress bars and "Text" elements.
    return name == kInterface ? this : CControlUI::GetInterface(name);
}

void CLabelUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    using namespace attributes;
    static constexpr Rule<CLabelUI> kRules[] = {
        {L"font", ReadInto<&CLabelUI::m_Font, ParseInt>},
        {L"textcolor", ReadInto<&CLabelUI::m_TextColor, ParseColor>},
        {L"disabledtextcolor", ReadInto<&CLabelUI::m_DisabledTextColor, ParseColor>},
        // Searched, so that "center" and "hcenter" both centre.
        {L"align",
         [](CLabelUI& label, std::wstring_view text) {
             // All three words are checked and the last match wins, so a value containing both
             // "left" and "right" aligns right. A value with none of them keeps the current
             // alignment.
             if (text.find(L"left") != std::wstring_view::npos) label.m_Format.align = HAlign::kLeft;
             if (text.find(L"center") != std::wstring_view::npos) label.m_Format.align = HAlign::kCenter;
             if (text.find(L"right") != std::wstring_view::npos) label.m_Format.align = HAlign::kRight;
         }},
        // "center" contains none of the three and keeps the default.
        {L"valign",
         [](CLabelUI& label, std::wstring_view text) {
             // As with align, later matches win: "bottom" overrides "top" when both appear.
             if (text.find(L"top") != std::wstring_view::npos) label.m_Format.valign = VAlign::kTop;
             if (text.find(L"vcenter") != std::wstring_view::npos) label.m_Format.valign = VAlign::kCenter;
             if (text.find(L"bottom") != std::wstring_view::npos) label.m_Format.valign = VAlign::kBottom;
         }},
        {L"textpadding", ReadInto<&CLabelUI::m_TextPadding, ParseRect>},
        {L"multiline", [](CLabelUI& label, std::wstring_view text) { label.m_Format.multiline = ParseBool(text); }},
    };
    // Anything the table does not know goes on to the base control.
    if (!Apply(kRules, *this, name, value)) CControlUI::SetAttribute(name, value);
}

std::wstring CLabelUI::GetShownText() const { return ExpandTextReferences(m_Text); }

std::wstring CLabelUI::GetAccessibleName() const {
    std::wstring name = CControlUI::GetAccessibleName();
    // A skin "accname" wins. Only when it is empty does the expanded text serve as the name.
    return name.empty() ? GetShownText() : name;
}

Size CLabelUI::MeasureShownText() const {
    if (!m_Manager) return Size{};
    const float scale = m_Manager->Scale();
    // The available width is the label's width minus both scaled side paddings. It is passed as
    // the width for wrapping.
    const int width = m_Pos.Width() - ScaleLength(m_TextPadding.left, scale) - ScaleLength(m_TextPadding.right, scale);
    return MeasureText(m_Manager->Fonts().Get(m_Font), GetShownText(), m_Format, width);
}

uint32_t CLabelUI::CurrentTextColor() const {
    // A disabled colour of 0 counts as unset, so a disabled label keeps its normal colour. It also
    // means fully transparent black cannot be chosen as the disabled colour.
    if (!m_Enabled && m_DisabledTextColor) return m_DisabledTextColor;
    return m_TextColor;
}

Rect CLabelUI::TextRect(const Canvas& canvas) const {
    // The padding is converted from skin to device pixels with the canvas's scale before the
    // position is shrunk.
    return m_Pos.Deflate(Rect{canvas.Scaled(m_TextPadding.left), canvas.Scaled(m_TextPadding.top),
                              canvas.Scaled(m_TextPadding.right), canvas.Scaled(m_TextPadding.bottom)});
}

void CLabelUI::PaintText(Canvas& canvas) {
    // Without text or a window (and so without fonts), nothing is drawn.
    if (m_Text.empty() || !m_Manager) return;
    DrawText(canvas, m_Manager->Fonts().Get(m_Font), TextRect(canvas), GetShownText(), CurrentTextColor(), m_Format);
}

CControlUI* CTextUI::GetInterface(std::wstring_view name) {
    // "Text" is checked first, and then every name a label answers.
    return name == kInterface ? this : CLabelUI::GetInterface(name);
}

}  // namespace toolkit
