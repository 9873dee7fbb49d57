#include "ui/toolkit/controls/CLabelUI.h"

#include "ui/toolkit/skin/TextTable.h"
#include "ui/toolkit/skin/ValueForms.h"
#include "ui/toolkit/window/SkinWindowBase.h"

namespace toolkit {

CControlUI* CLabelUI::GetInterface(std::wstring_view name) {
    return name == L"Label" ? this : CControlUI::GetInterface(name);
}

void CLabelUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (name == L"font") {
        if (const auto font = ParseInt(value)) m_Font = *font;
    } else if (name == L"textcolor") {
        if (const auto color = ParseColor(value)) m_TextColor = *color;
    } else if (name == L"disabledtextcolor") {
        if (const auto color = ParseColor(value)) m_DisabledTextColor = *color;
    } else if (name == L"align") {
        // Searched, so that "center" and "hcenter" both centre.
        if (value.find(L"left") != std::wstring_view::npos) m_Format.align = HAlign::kLeft;
        if (value.find(L"center") != std::wstring_view::npos) m_Format.align = HAlign::kCenter;
        if (value.find(L"right") != std::wstring_view::npos) m_Format.align = HAlign::kRight;
    } else if (name == L"valign") {
        // "center" contains none of the three and keeps the default.
        if (value.find(L"top") != std::wstring_view::npos) m_Format.valign = VAlign::kTop;
        if (value.find(L"vcenter") != std::wstring_view::npos) m_Format.valign = VAlign::kCenter;
        if (value.find(L"bottom") != std::wstring_view::npos) m_Format.valign = VAlign::kBottom;
    } else if (name == L"textpadding") {
        if (const auto padding = ParseRect(value)) m_TextPadding = *padding;
    } else if (name == L"multiline") {
        m_Format.multiline = ParseBool(value);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

std::wstring CLabelUI::GetShownText() const { return ExpandTextReferences(m_Text); }

Size CLabelUI::MeasureShownText() const {
    if (!m_Manager) return Size{};
    const float scale = m_Manager->Scale();
    const int width = m_Pos.Width() - static_cast<int>((m_TextPadding.left + m_TextPadding.right) * scale);
    return MeasureText(m_Manager->Fonts().Get(m_Font), GetShownText(), m_Format, width);
}

uint32_t CLabelUI::CurrentTextColor() const {
    if (!m_Enabled && m_DisabledTextColor) return m_DisabledTextColor;
    return m_TextColor;
}

Rect CLabelUI::TextRect(const Canvas& canvas) const {
    return m_Pos.Deflate(Rect{canvas.Scaled(m_TextPadding.left), canvas.Scaled(m_TextPadding.top),
                              canvas.Scaled(m_TextPadding.right), canvas.Scaled(m_TextPadding.bottom)});
}

void CLabelUI::PaintText(Canvas& canvas) {
    if (m_Text.empty() || !m_Manager) return;
    DrawText(canvas, m_Manager->Fonts().Get(m_Font), TextRect(canvas), GetShownText(), CurrentTextColor(), m_Format);
}

CControlUI* CTextUI::GetInterface(std::wstring_view name) {
    return name == L"Text" ? this : CLabelUI::GetInterface(name);
}

}  // namespace toolkit
