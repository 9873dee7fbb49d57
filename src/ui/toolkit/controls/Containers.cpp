/*
 * Places, hit-tests and paints trees of child controls. A container owns its children, hands its
 * window down the whole subtree, and on SetPos positions itself before calling the virtual
 * LayoutChildren. The box layouts split their length with ShareAlongAxis, and the tab layout keeps
 * one page visible. Fixed sizes and padding are skin pixels scaled by the window's scale, 1.0
 * without a window.
 */
#include "ui/toolkit/controls/Containers.h"

#include "ui/toolkit/controls/ControlWindow.h"
#include "ui/toolkit/paint/Canvas.h"

namespace toolkit {
namespace {

// One child's share along the axis: its fixed size, or a part of what is
// left. Returns the sizes in the order of the visible children.
std::vector<int> ShareAlongAxis(const std::vector<int>& fixed, int available) {
    int used = 0;
    int stretching = 0;
    for (const int size : fixed) {
        // A size of zero or less means no fixed size, so that child stretches.
        if (size > 0) used += size; else ++stretching;
    }
    // When the fixed sizes exceed what is available, rest is clamped to 0: the stretching children
    // get 0 and the fixed ones keep their size.
    const int rest = std::max(available - used, 0);
    const int share = stretching ? rest / stretching : 0;
    // The first stretching children take one leftover pixel each: with three stretching children
    // and 100 available, share is 33 and leftover 1, giving 34, 33, 33.
    int leftover = stretching ? rest - share * stretching : 0;
    std::vector<int> sizes;
    sizes.reserve(fixed.size());
    for (const int size : fixed) {
        if (size > 0) {
            sizes.push_back(size);
        } else {
            sizes.push_back(share + (leftover > 0 ? 1 : 0));
            if (leftover > 0) --leftover;
        }
    }
    return sizes;
}

}  // namespace

// Answers to its own interface name, otherwise to whatever the base class answers to.
CControlUI* CContainerUI::GetInterface(std::wstring_view name) {
    return name == kInterface ? this : CControlUI::GetInterface(name);
}

bool CContainerUI::Add(std::unique_ptr<CControlUI> child) {
    if (!child) return false;
    child->SetManager(m_Manager, this);
    m_Items.push_back(std::move(child));
    NeedParentUpdate();
    return true;
}

// An index out of range gives nullptr rather than failing.
CControlUI* CContainerUI::GetItemAt(int index) const {
    return index >= 0 && index < GetCount() ? m_Items[static_cast<size_t>(index)].get() : nullptr;
}

// The window reaches every descendant, because each child container passes it on in turn.
void CContainerUI::SetManager(IControlWindow* manager, CControlUI* parent) {
    CControlUI::SetManager(manager, parent);
    for (auto& item : m_Items) item->SetManager(manager, this);
}

int CContainerUI::Scaled(int length) const { return ScaleLength(length, m_Manager ? m_Manager->Scale() : 1.0f); }

void CContainerUI::SetPos(const Rect& rect) {
    CControlUI::SetPos(rect);
    LayoutChildren(rect);
}

// The children all overlap in the same rectangle; a fixed width or height is anchored at the
// slot's top left and may reach past rect.
void CContainerUI::LayoutChildren(const Rect& rect) {
    for (auto& item : m_Items) {
        if (!item->IsVisible()) continue;
        Rect slot = rect.Deflate(ScaledPadding(*item));
        if (item->GetFixedWidth() > 0) slot.right = slot.left + Scaled(item->GetFixedWidth());
        if (item->GetFixedHeight() > 0) slot.bottom = slot.top + Scaled(item->GetFixedHeight());
        item->SetPos(slot);
    }
}

// A hidden container hides its children from the mouse too; a point inside that no child claims
// lands on the container.
CControlUI* CContainerUI::FindControlAt(Point point) {
    if (!m_Visible || !m_Pos.Contains(point)) return nullptr;
    // Later children are drawn over earlier ones.
    for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it) {
        if (CControlUI* found = (*it)->FindControlAt(point)) return found;
    }
    return this;
}

// Children are clipped to the container's rectangle, and Save and Restore keep that clip from
// outlasting this paint.
void CContainerUI::DoPaint(Canvas& canvas, const Rect& dirty) {
    if (!m_Visible || m_Pos.Intersect(dirty).IsEmpty()) return;
    CControlUI::DoPaint(canvas, dirty);
    canvas.Save();
    canvas.IntersectClip(m_Pos);
    for (auto& item : m_Items) {
        if (item->IsVisible()) item->DoPaint(canvas, dirty);
    }
    canvas.Restore();
}

Rect CContainerUI::ScaledPadding(const CControlUI& item) const {
    const Rect& p = item.GetPadding();
    return ScaleRect(p, m_Manager ? m_Manager->Scale() : 1.0f);
}

void CBoxLayoutUI::LayoutChildren(const Rect& rect) {
    // Laid out as a vertical box: a horizontal one in transposed
    // coordinates, turned back for each child.
    const bool vertical = m_Orientation == Orientation::kVertical;
    // Transposing swaps x and y, and doing it twice gives the rectangle back, so along(slot) turns
    // each slot back into real coordinates.
    const auto along = [vertical](const Rect& r) { return vertical ? r : Rect{r.top, r.left, r.bottom, r.right}; };
    const auto fixedAlong = [vertical](const CControlUI& item) {
        return vertical ? item.GetFixedHeight() : item.GetFixedWidth();
    };
    const auto fixedAcross = [vertical](const CControlUI& item) {
        return vertical ? item.GetFixedWidth() : item.GetFixedHeight();
    };
    // For a horizontal box, box.Height() is the real width and top the real left edge.
    const Rect box = along(rect);
    std::vector<CControlUI*> visible;
    std::vector<int> fixed;
    int margins = 0;
    for (auto& item : m_Items) {
        if (!item->IsVisible()) continue;
        const Rect p = along(ScaledPadding(*item));
        visible.push_back(item.get());
        fixed.push_back(Scaled(fixedAlong(*item)));
        // Padding along the axis is taken off before sharing, so margins never come out of a
        // child's size.
        margins += p.top + p.bottom;
    }
    // Vertical, height 200, a fixed 50 child and a stretching one, each padded 5 above and below:
    // margins are 20, sizes 50 and 130, and the slots run 5 to 55 and 65 to 195.
    const std::vector<int> sizes = ShareAlongAxis(fixed, box.Height() - margins);
    int at = box.top;
    for (size_t i = 0; i < visible.size(); ++i) {
        CControlUI* item = visible[i];
        const Rect p = along(ScaledPadding(*item));
        at += p.top;
        Rect slot{box.left + p.left, at, box.right - p.right, at + sizes[i]};
        // Across the axis a fixed length runs from the padded leading edge; otherwise the child
        // spans the box less its padding.
        if (fixedAcross(*item) > 0) slot.right = slot.left + Scaled(fixedAcross(*item));
        at = slot.bottom + p.bottom;
        item->SetPos(along(slot));
    }
}

CControlUI* CVerticalLayoutUI::GetInterface(std::wstring_view name) {
    return name == kInterface ? this : CContainerUI::GetInterface(name);
}

CControlUI* CHorizontalLayoutUI::GetInterface(std::wstring_view name) {
    return name == kInterface ? this : CContainerUI::GetInterface(name);
}

CControlUI* CTabLayoutUI::GetInterface(std::wstring_view name) {
    return name == kInterface ? this : CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::Add(std::unique_ptr<CControlUI> child) {
    if (!child) return false;
    // The selection is the index the child is about to take; a hidden child added first is not
    // selected, so a later visible one can be.
    if (m_CurSel < 0 && child->IsVisible()) {
        m_CurSel = GetCount();
    } else {
        child->SetVisible(false);
    }
    return CContainerUI::Add(std::move(child));
}

bool CTabLayoutUI::SelectItem(int index, bool notify) {
    if (index < 0 || index >= GetCount()) return false;
    if (index == m_CurSel) return true;
    const int old = m_CurSel;
    m_CurSel = index;
    // Every page's visibility is set, the old page's included.
    for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == index);
    NotifyAccessible(access::Change::kChildren);
    if (m_Manager) {
        m_Manager->NeedLayout();

        // Focus moves to the new page after the layout request, and the notification follows the
        // focus change; without a window only visibility and repainting change.
        m_Manager->SetFocus(GetItemAt(index));
        if (notify) m_Manager->RaiseNotification(this, L"tabselect", index, old);
    }
    Invalidate();
    return true;
}

}  // namespace toolkit
