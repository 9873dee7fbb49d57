#pragma once
// An option: a button with a selected state. In a group, selecting one
// deselects the others; outside one, a click toggles it. A check box is
// an option that always toggles. A change raises "selectchanged" after
// the click's "click".
#include "ui/toolkit/controls/CButtonUI.h"

namespace toolkit {

class COptionUI : public CButtonUI {
public:
    // The name GetInterface answers to for this class (As<T>, FindControl<T>).
    static constexpr std::wstring_view kInterface = L"Option";
    std::wstring_view GetClass() const override { return L"Option"; }
    CControlUI* GetInterface(std::wstring_view name) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

    bool IsSelected() const { return m_Selected; }
    // Changes the state; with notify, a change raises "selectchanged".
    void Selected(bool selected, bool notify = true);
    const std::wstring& GetGroup() const { return m_Group; }

    void Activate() override;
    // Checked when selected; the action checks or unchecks (a link's jumps).
    uint32_t GetAccessibleStates() const override;
    access::Action GetAccessibleAction() const override;

protected:
    // In a group: a radio button; alone: a check box.
    access::Role DefaultAccessibleRole() const override;
    void PaintStatusImage(Canvas& canvas) override;

    uint32_t CurrentTextColor() const override;

    bool m_Selected = false;
    std::wstring m_Group;
    ImageValue m_SelectedImage;
    uint32_t m_SelectedTextColor = 0;
};

class CCheckBoxUI : public COptionUI {
public:
    // The name GetInterface answers to for this class (As<T>, FindControl<T>).
    static constexpr std::wstring_view kInterface = L"CheckBox";
    std::wstring_view GetClass() const override { return L"CheckBox"; }
    CControlUI* GetInterface(std::wstring_view name) override;
    void Activate() override;

protected:
    // A check box even in a group.
    access::Role DefaultAccessibleRole() const override { return access::Role::kCheckBox; }
};


}  // namespace toolkit
