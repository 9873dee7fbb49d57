/*
 * Implements options and check boxes on top of the button. Activate and Selected are the two entry
 * points for state. Selected keeps a group exclusive by visiting every control in the window. It
 * raises "selectchanged" only on a real change. The accessible role, states and action are all
 * derived from whether the option has a group and whether it is selected.
 */
#include "ui/toolkit/controls/COptionUI.h"

#include "ui/toolkit/controls/AttributeTable.h"
#include "ui/toolkit/controls/Containers.h"
#include "ui/toolkit/controls/ControlWindow.h"
#include "ui/toolkit/skin/ValueForms.h"

namespace toolkit {

CControlUI* COptionUI::GetInterface(std::wstring_view name) {
    return name == kInterface ? this : CButtonUI::GetInterface(name);
}

void COptionUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    using namespace attributes;
    static constexpr Rule<COptionUI> kRules[] = {
        {L"selected", FlagInto<&COptionUI::m_Selected>},
        {L"selectedimage", ImageInto<&COptionUI::m_SelectedImage>},
        {L"selectedtextcolor", ReadInto<&COptionUI::m_SelectedTextColor, ParseColor>},
        {L"group", TextInto<&COptionUI::m_Group>},
    };
    if (!Apply(kRules, *this, name, value)) CButtonUI::SetAttribute(name, value);
}

void COptionUI::Selected(bool selected, bool notify) {
    // An unchanged state returns at once, without a redraw or notification. This also ends the
    // recursion when group members deselect each other.
    if (selected == m_Selected) return;
    m_Selected = selected;
    // Exclusivity is enforced only when selecting, and only when the control is attached to a
    // window. Each option deselected this way raises its own "selectchanged" before this option's
    // notification.
    if (selected && !m_Group.empty() && m_Manager) {
        m_Manager->ForEachControl([this](CControlUI& control) {
            auto* option = As<COptionUI>(&control);
            if (option && option != this && option->m_Group == m_Group) option->Selected(false, true);
        });
    }
    Invalidate();
    NotifyAccessible(access::Change::kState);
    if (notify && m_Manager) m_Manager->RaiseNotification(this, L"selectchanged");
}

access::Role COptionUI::DefaultAccessibleRole() const {
    // The skin's "accrole" can still override this through GetAccessibleRole.
    return m_Group.empty() ? access::Role::kCheckBox : access::Role::kRadioButton;
}

uint32_t COptionUI::GetAccessibleStates() const {
    const access::Role role = GetAccessibleRole();
    // The role may be overridden, so the checked state is reported only while the role is check
    // box or radio button.
    const bool checkable = role == access::Role::kCheckBox || role == access::Role::kRadioButton;
    return checkable && m_Selected ? access::state::kChecked : 0;
}

access::Action COptionUI::GetAccessibleAction() const {
    switch (GetAccessibleRole()) {
        case access::Role::kCheckBox:
            return m_Selected ? access::Action::kUncheck : access::Action::kCheck;
        case access::Role::kRadioButton:
            // A radio button offers only checking, since it cannot be unchecked by acting on it.
            return access::Action::kCheck;
        default:
            return CButtonUI::GetAccessibleAction();
    }
}


void COptionUI::Activate() {
    if (!m_Enabled) return;
    // The button's activation runs first, so "selectchanged" follows "click". Activating an
    // already selected grouped option changes nothing further.
    CButtonUI::Activate();
    Selected(m_Group.empty() ? !m_Selected : true);
}

void COptionUI::PaintStatusImage(Canvas& canvas) {
    CButtonUI::PaintStatusImage(canvas);
    // The selected image is drawn over whichever state image the button drew.
    if (m_Selected) DrawImage(canvas, m_SelectedImage);
}

uint32_t COptionUI::CurrentTextColor() const {
    // The selected colour applies only when enabled, selected, and set to a non-zero value.
    // Otherwise the button's colour rules apply.
    if (m_Enabled && m_Selected && m_SelectedTextColor) return m_SelectedTextColor;
    return CButtonUI::CurrentTextColor();
}

CControlUI* CCheckBoxUI::GetInterface(std::wstring_view name) {
    return name == kInterface ? this : COptionUI::GetInterface(name);
}

void CCheckBoxUI::Activate() {
    if (!m_Enabled) return;
    CButtonUI::Activate();
    // The check box always toggles. Selecting it still goes through Selected, so in a group it
    // deselects the group's other options.
    Selected(!m_Selected);
}

}  // namespace toolkit
