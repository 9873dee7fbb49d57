#pragma once
// A minimal drop-down list: its child elements are the items, of which the
// selected one is shown in the box beside an arrow. A click steps to the
// next item (wrapping), Up and Down step back and forth; every change of
// the selected position raises "itemselect" (new position, old position).
// There is no pop-up list: the only list a skin of ours holds is the
// interface language, which these steps reach.
#include "ui/toolkit/controls/Containers.h"

namespace toolkit {

class CComboUI : public CContainerUI {
public:
    // The name GetInterface answers to for this class (As<T>, FindControl<T>).
    static constexpr std::wstring_view kInterface = L"Combo";
    std::wstring_view GetClass() const override { return L"Combo"; }
    CControlUI* GetInterface(std::wstring_view name) override;
    // "selectedid": the position selected at start (none by default).
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

    bool IsFocusable() const override { return true; }
    bool WantsMouse() const override { return true; }
    // The items belong to the box: the mouse always reaches the combo.
    CControlUI* FindControlAt(Point point) override;

    // -1 while nothing is selected.
    int GetCurSel() const { return m_CurSel; }
    // A position outside the items: false. The current one: true and
    // nothing else. Otherwise shows that item and raises "itemselect";
    // with takeFocus the combo also takes the keyboard focus.
    bool SelectItem(int index, bool takeFocus = false);

    void DoEvent(UiEvent& event) override;

protected:
    // Only the selected item is placed (in the box left of the arrow).
    void LayoutChildren(const Rect& rect) override;
    void PaintStatusImage(Canvas& canvas) override;

private:
    int m_CurSel = -1;
    uint32_t m_ArrowColor = 0xFF5F6B7A;
};

}  // namespace toolkit
