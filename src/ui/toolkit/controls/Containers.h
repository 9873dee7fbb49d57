#pragma once
// Controls that hold controls: the plain container, the vertical and
// horizontal boxes and the tab layout (a stack of pages, one shown).
#include "ui/toolkit/controls/CControlUI.h"

#include <memory>
#include <vector>

namespace toolkit {

class CContainerUI : public CControlUI {
public:
    // The name GetInterface answers to for this class (As<T>, FindControl<T>).
    static constexpr std::wstring_view kInterface = L"Container";
    std::wstring_view GetClass() const override { return L"Container"; }
    CControlUI* GetInterface(std::wstring_view name) override;

    // Takes the child; false (and the child is freed) for a null one.
    virtual bool Add(std::unique_ptr<CControlUI> child);
    int GetCount() const override { return static_cast<int>(m_Items.size()); }
    CControlUI* GetItemAt(int index) const override;

    void SetManager(IControlWindow* manager, CControlUI* parent) override;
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

    std::vector<std::unique_ptr<CControlUI>> m_Items;
};

// Children stacked along one axis: a fixed length along it is kept, the
// rest of the box's length is shared equally by the children without one
// (the first ones get the leftover pixels); across, a child fills the box
// unless it has a fixed length that way. Padding is outer margin. Hidden
// children take no space.
class CBoxLayoutUI : public CContainerUI {
public:
    enum class Orientation { kVertical, kHorizontal };

protected:
    explicit CBoxLayoutUI(Orientation orientation) : m_Orientation(orientation) {}
    void LayoutChildren(const Rect& rect) override;

private:
    Orientation m_Orientation;
};

// The box from top to bottom.
class CVerticalLayoutUI : public CBoxLayoutUI {
public:
    // The name GetInterface answers to for this class (As<T>, FindControl<T>).
    static constexpr std::wstring_view kInterface = L"VerticalLayout";
    CVerticalLayoutUI() : CBoxLayoutUI(Orientation::kVertical) {}
    std::wstring_view GetClass() const override { return L"VerticalLayout"; }
    CControlUI* GetInterface(std::wstring_view name) override;
};

// The box from left to right.
class CHorizontalLayoutUI : public CBoxLayoutUI {
public:
    // The name GetInterface answers to for this class (As<T>, FindControl<T>).
    static constexpr std::wstring_view kInterface = L"HorizontalLayout";
    CHorizontalLayoutUI() : CBoxLayoutUI(Orientation::kHorizontal) {}
    std::wstring_view GetClass() const override { return L"HorizontalLayout"; }
    CControlUI* GetInterface(std::wstring_view name) override;
};

// Shows exactly one child: the first visible child added is selected, the
// children added after it are hidden.
class CTabLayoutUI : public CContainerUI {
public:
    // The name GetInterface answers to for this class (As<T>, FindControl<T>).
    static constexpr std::wstring_view kInterface = L"TabLayout";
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
