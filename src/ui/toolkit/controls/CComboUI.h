#pragma once
// A drop-down list: its child elements are the items (labels), of which the
// selected one is shown in the box beside an arrow. A click, Space, F4 or
// Alt+Down opens the list in a pop-up beside the box (below it, or above
// when there is no room below; at most kMaxVisibleListRows rows with a
// scroll bar, the row under the mouse highlighted, the current item
// marked); there Up, Down, Page Up, Page Down, Home and End move the
// highlight, Enter or a click chooses, and Escape, Tab, a click elsewhere
// or the box losing the focus close it without a change. Closed, Up and
// Down step through the items. Every change of the selected position
// raises "itemselect" (new position, old position).
#include "ui/toolkit/access/AccessibleTree.h"
#include "ui/toolkit/controls/ComboList.h"
#include "ui/toolkit/controls/Containers.h"
#include "ui/toolkit/controls/PopupContent.h"

namespace toolkit {

class CComboUI : public CContainerUI, private IPopupContent {
public:
    ~CComboUI() override;

    // The name GetInterface answers to for this class (As<T>, FindControl<T>).
    static constexpr std::wstring_view kInterface = L"Combo";
    std::wstring_view GetClass() const override { return L"Combo"; }
    CControlUI* GetInterface(std::wstring_view name) override;
    // "selectedid": the position selected at start (none by default);
    // "arrowcolor"; "focusedimage" and "hotimage", the box's images when it
    // has the focus or the mouse; "itemhotbkcolor", "itemselectedtextcolor",
    // "listbordercolor": the list's colours.
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

    bool IsFocusable() const override { return true; }
    bool WantsMouse() const override { return true; }
    // The open list closes on Escape.
    bool TakesEscape() const override { return m_ListOpen; }

    // The items belong to the box: the mouse always reaches the combo.
    CControlUI* FindControlAt(Point point) override;

    // -1 while nothing is selected.
    int GetCurSel() const { return m_CurSel; }
    // A position outside the items: false. The current one: true and
    // nothing else. Otherwise shows that item and raises "itemselect";
    // with takeFocus the combo also takes the keyboard focus.
    bool SelectItem(int index, bool takeFocus = false);

    // The list: opened (false when there are no items or no pop-up can be
    // shown), whether it is open, closed without a change.
    bool OpenList();
    bool IsListOpen() const { return m_ListOpen; }
    void CloseList();
    // The open list's rows and placement (tests and the pop-up).
    const ComboListState& List() const { return m_List; }
    const ComboListPlacement& ListPlacement() const { return m_Placement; }

    // The name from the skin ("accname"); the value is the selected item's
    // text; the action opens or closes the list.
    std::wstring GetAccessibleName() const override { return CControlUI::GetAccessibleName(); }
    std::wstring GetAccessibleValue() const override;
    uint32_t GetAccessibleStates() const override;
    access::Action GetAccessibleAction() const override;
    void DoAccessibleAction() override;
    // The items' texts (the list's rows).
    std::wstring ItemText(int index) const;
    // The open list as a screen reader reads it: a list whose children
    // (ids row + 1) are the items, the highlighted one focused and
    // selected, the rows out of view invisible. Taking the focus
    // highlights a row; choosing stays with the keys and the mouse.
    access::IAccessibleTree& ListAccessible() { return m_ListReader; }

    void DoEvent(UiEvent& event) override;

protected:
    access::Role DefaultAccessibleRole() const override { return access::Role::kComboBox; }

    // Only the selected item is placed (in the box left of the arrow).
    void LayoutChildren(const Rect& rect) override;
    void PaintBkImage(Canvas& canvas) override;
    void PaintStatusImage(Canvas& canvas) override;

private:
    class ListReader final : public access::IAccessibleTree {
    public:
        explicit ListReader(CComboUI& combo) : m_Combo(combo) {}
        std::vector<int32_t> Children() const override;
        access::Lookup Describe(int32_t id, access::Description& description) const override;
        std::optional<int32_t> HitTest(Point point) const override;
        std::optional<int32_t> Navigate(int32_t from, access::Direction direction) const override;
        int32_t Focused() const override;
        access::Lookup TakeFocus(int32_t id, bool* took = nullptr) override;
        access::Lookup DoDefaultAction(int32_t id, bool* took = nullptr) override;

    private:
        bool IsRow(int32_t id) const { return id >= 1 && id <= m_Combo.GetCount(); }
        CComboUI& m_Combo;
    };

    // IPopupContent
    access::IAccessibleTree& PopupAccessible() override { return m_ListReader; }
    void PaintPopup(Canvas& canvas) override;
    void PopupMouseMove(Point point) override;
    void PopupClick(Point point) override;
    void PopupWheel(int notches) override;
    void PopupClosed() override;

    int RowHeight() const;
    int Border() const;
    // Chooses row (as a click on it) and closes the list.
    void Choose(int row);
    bool HandleListKey(uint32_t key);

    int m_CurSel = -1;
    uint32_t m_ArrowColor = 0xFF5F6B7A;
    ImageValue m_FocusedImage;
    ImageValue m_HotImage;
    uint32_t m_ItemHotBkColor = 0xFFF0F5FD;
    uint32_t m_ItemSelectedTextColor = 0xFF1769E0;
    uint32_t m_ListBorderColor = 0xFFC8D2DE;
    bool m_Hot = false;
    bool m_ListOpen = false;
    ComboListState m_List;
    ComboListPlacement m_Placement;
    ListReader m_ListReader{*this};

};

}  // namespace toolkit
