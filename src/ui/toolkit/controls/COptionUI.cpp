#include "ui/toolkit/controls/COptionUI.h"

#include "ui/toolkit/controls/Containers.h"
#include "ui/toolkit/skin/ValueForms.h"
#include "ui/toolkit/window/SkinWindowBase.h"

namespace toolkit {

CControlUI* COptionUI::GetInterface(std::wstring_view name) {
    return name == L"Option" ? this : CButtonUI::GetInterface(name);
}

void COptionUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (name == L"selected") {
        m_Selected = ParseBool(value);
    } else if (name == L"selectedimage") {
        m_SelectedImage = ParseImageValue(value);
    } else if (name == L"selectedtextcolor") {
        if (const auto color = ParseColor(value)) m_SelectedTextColor = *color;
    } else if (name == L"group") {
        m_Group.assign(value);
    } else {
        CButtonUI::SetAttribute(name, value);
    }
}

void COptionUI::Selected(bool selected, bool notify) {
    if (selected == m_Selected) return;
    m_Selected = selected;
    if (selected && !m_Group.empty() && m_Manager) {
        m_Manager->ForEachControl([this](CControlUI& control) {
            auto* option = static_cast<COptionUI*>(control.GetInterface(L"Option"));
            if (option && option != this && option->m_Group == m_Group) option->Selected(false, true);
        });
    }
    Invalidate();
    if (notify && m_Manager) m_Manager->SendNotify(this, L"selectchanged");
}

void COptionUI::Activate() {
    if (!m_Enabled) return;
    CButtonUI::Activate();
    Selected(m_Group.empty() ? !m_Selected : true);
}

void COptionUI::PaintStatusImage(Canvas& canvas) {
    CButtonUI::PaintStatusImage(canvas);
    if (m_Selected) DrawImage(canvas, m_SelectedImage);
}

uint32_t COptionUI::CurrentTextColor() const {
    if (m_Enabled && m_Selected && m_SelectedTextColor) return m_SelectedTextColor;
    return CButtonUI::CurrentTextColor();
}

CControlUI* CCheckBoxUI::GetInterface(std::wstring_view name) {
    return name == L"CheckBox" ? this : COptionUI::GetInterface(name);
}

void CCheckBoxUI::Activate() {
    if (!m_Enabled) return;
    CButtonUI::Activate();
    Selected(!m_Selected);
}

}  // namespace toolkit
