#pragma once
// Controls that hold controls: the plain container, the vertical and
// horizontal boxes and the tab layout (a stack of pages, one shown).
#include "ui/toolkit/controls/CControlUI.h"

#include <memory>
#include <vector>

namespace toolkit {

class CContainerUI : public CControlUI {
public:
    std::wstring_view GetClass() const override { return L"Container"; }
    CControlUI* GetInterface(std::wstring_view name) override;

    // Takes the child; false (and the child is freed) for a null one.
    virtual bool Add(std::unique_ptr<CControlUI> child);
    int GetCount() const override { return static_cast<int>(m_Items.size()); }
    CControlUI* GetItemAt(int index) const override;

    void SetManager(SkinWindowBase* manager, CControlUI* parent) override;
    void SetPos(const Rect& rect) override;
    CControlUI* FindControlAt(Point point) override;
    void DoPaint(Canvas& canvas, const Rect& dirty) override;

protected:
    // Places the visible children inside rect; the plain container gives
    // each the whole rectangle less its padding.
    virtual void LayoutChildren(const Rect& rect);
    // A length in skin pixels at the window's scale.
    int Scaled(int length) const;
    Rect ScaledPadding(const CControlUI& item) const;
    // The box rule along one axis (see CVerticalLayoutUI).
    void LayoutBox(const Rect& rect, bool vertical);

    std::vector<std::unique_ptr<CControlUI>> m_Items;
};

// Children stacked top to bottom: a fixed height is kept, the rest of the
// height is shared equally by the children without one (the first ones get
// the leftover pixels); across, a child fills the box unless it has a fixed
// width. Padding is outer margin. Hidden children take no space.
class CVerticalLayoutUI : public CContainerUI {
public:
    std::wstring_view GetClass() const override { return L"VerticalLayout"; }
    CControlUI* GetInterface(std::wstring_view name) override;

protected:
    void LayoutChildren(const Rect& rect) override;
};

// The same rule from left to right.
class CHorizontalLayoutUI : public CContainerUI {
public:
    std::wstring_view GetClass() const override { return L"HorizontalLayout"; }
    CControlUI* GetInterface(std::wstring_view name) override;

protected:
    void LayoutChildren(const Rect& rect) override;
};

// Shows exactly one child: the first visible child added is selected, the
// children added after it are hidden.
class CTabLayoutUI : public CContainerUI {
public:
    std::wstring_view GetClass() const override { return L"TabLayout"; }
    CControlUI* GetInterface(std::wstring_view name) override;

    bool Add(std::unique_ptr<CControlUI> child) override;
    int GetCurSel() const { return m_CurSel; }
    // index outside 0..count-1: false. The current page: true, nothing
    // else. Otherwise shows that page (and focuses it), hides the others,
    // lays out again and, with notify, raises "tabselect" (new, old).
    bool SelectItem(int index, bool notify);

private:
    int m_CurSel = -1;
};

}  // namespace toolkit
