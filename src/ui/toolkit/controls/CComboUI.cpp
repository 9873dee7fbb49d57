/*
 * Keeps the items as container children but lays out only the selected one inside the box, and
 * paints the open list itself into a pop-up hosted by the manager, which calls back through
 * IPopupContent for painting, mouse moves, clicks, wheel turns and closing. OpenList computes
 * m_Placement (the pop-up's rectangle and whether it opens upwards) and resets m_List, which
 * tracks the highlighted and top rows while the list is open. m_ListOpen is kept in step by
 * OpenList, CloseList and PopupClosed, and each of them reports the change of state to
 * accessibility. Every change of selection goes through SelectItem, which lays out, repaints and
 * raises "itemselect".
 */
#include "ui/toolkit/controls/CComboUI.h"

#include "ui/toolkit/controls/AttributeTable.h"
#include "ui/toolkit/controls/CLabelUI.h"
#include "ui/toolkit/controls/ControlWindow.h"
#include "ui/toolkit/paint/Canvas.h"
#include "ui/toolkit/paint/TextDraw.h"
#include "ui/toolkit/skin/ValueForms.h"
#include "ui/toolkit/window/Messages.h"

#include <algorithm>

namespace toolkit {
namespace {

// The arrow's box at the right end, and the arrow's half width in it.
constexpr int kArrowBoxWidth = 20;
constexpr int kArrowHalfWidth = 4;
// The list (skin pixels): its border, the mark of the current item at the
// row's left, and the scroll bar's thumb.
constexpr int kListBorder = 1;
constexpr int kCurrentMarkWidth = 3;
constexpr int kScrollThumbWidth = 4;
constexpr int kScrollThumbMargin = 2;
constexpr uint32_t kListBackground = 0xFFFFFFFF;

}  // namespace

CComboUI::~CComboUI() {
    // The pop-up must not call a combo that is gone.
    if (m_ListOpen && m_Manager) m_Manager->ClosePopup();
}

CControlUI* CComboUI::GetInterface(std::wstring_view name) {
    return name == kInterface ? this : CContainerUI::GetInterface(name);
}

void CComboUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    using namespace attributes;
    // "selectedid" writes the position directly, so no layout, repaint or "itemselect" happens
    // here; names not in the table go to the container.
    static constexpr Rule<CComboUI> kRules[] = {
        {L"selectedid", ReadInto<&CComboUI::m_CurSel, ParseInt>},
        {L"arrowcolor", ReadInto<&CComboUI::m_ArrowColor, ParseColor>},
        {L"focusedimage", ImageInto<&CComboUI::m_FocusedImage>},
        {L"hotimage", ImageInto<&CComboUI::m_HotImage>},
        {L"itemhotbkcolor", ReadInto<&CComboUI::m_ItemHotBkColor, ParseColor>},
        {L"itemselectedtextcolor", ReadInto<&CComboUI::m_ItemSelectedTextColor, ParseColor>},
        {L"listbordercolor", ReadInto<&CComboUI::m_ListBorderColor, ParseColor>},
    };
    if (!Apply(kRules, *this, name, value)) CContainerUI::SetAttribute(name, value);
}

CControlUI* CComboUI::FindControlAt(Point point) {
    // Any point inside the box answers with the combo itself and never with an item, so the item
    // labels get no mouse events.
    return m_Visible && m_Pos.Contains(point) ? this : nullptr;
}

bool CComboUI::SelectItem(int index, bool takeFocus) {
    // Rejects -1 too, so SelectItem cannot clear the selection. Focus is taken before the
    // same-position check, so reselecting the current item with takeFocus still moves the focus.
    if (index < 0 || index >= GetCount()) return false;
    if (takeFocus && m_Manager) m_Manager->SetFocus(this);
    if (index == m_CurSel) return true;
    const int old = m_CurSel;
    m_CurSel = index;
    // Places the new item in the box and gives the old one an empty rectangle.
    LayoutChildren(m_Pos);
    Invalidate();
    NotifyAccessible(access::Change::kValue);
    // old is -1 when nothing was selected before.
    if (m_Manager) m_Manager->RaiseNotification(this, L"itemselect", index, old);
    return true;
}

std::wstring CComboUI::ItemText(int index) const {
    // An empty string for a position out of range or an item that is not a label.
    const auto* item = index >= 0 && index < GetCount() ? As<CLabelUI>(GetItemAt(index)) : nullptr;
    return item ? item->GetShownText() : std::wstring();
}

std::wstring CComboUI::GetAccessibleValue() const { return ItemText(m_CurSel); }

uint32_t CComboUI::GetAccessibleStates() const {
    return access::state::kHasPopup | (m_ListOpen ? access::state::kExpanded : access::state::kCollapsed);
}

access::Action CComboUI::GetAccessibleAction() const {
    return m_ListOpen ? access::Action::kClose : access::Action::kOpen;
}

void CComboUI::DoAccessibleAction() {
    if (!m_Enabled) return;
    if (m_ListOpen) {
        CloseList();
    } else {
        if (m_Manager) m_Manager->SetFocus(this);
        OpenList();
    }
}

// Each list row is as tall as the box, with a minimum of 1 even for a collapsed box.
int CComboUI::RowHeight() const { return std::max(m_Pos.Height(), 1); }

int CComboUI::Border() const { return Scaled(kListBorder); }

bool CComboUI::OpenList() {
    if (m_ListOpen) return true;
    // Fails without a manager, without items, or while the box has an empty rectangle.
    if (!m_Manager || GetCount() == 0 || m_Pos.IsEmpty()) return false;
    m_Placement = PlaceComboList(m_Pos, GetCount(), RowHeight(), Border(), m_Manager->PopupArea());
    m_List.Reset(GetCount(), m_Placement.visibleRows, m_CurSel);
    // Set first: opening may close another pop-up, whose owner then hears
    // of it, and the host paints this one at once.
    m_ListOpen = true;
    // On failure the flag is restored and nothing is repainted or reported.
    if (!m_Manager->OpenPopup(*this, m_Placement.rect)) {
        m_ListOpen = false;
        return false;
    }
    Invalidate();
    NotifyAccessible(access::Change::kState);
    return true;
}

void CComboUI::CloseList() {
    if (!m_ListOpen) return;
    // Clearing the flag before ClosePopup makes any further CloseList during the close return at
    // once.
    m_ListOpen = false;
    if (m_Manager) m_Manager->ClosePopup();
    Invalidate();
    NotifyAccessible(access::Change::kState);
}

void CComboUI::Choose(int row) {
    // The list is closed before the selection changes, so "itemselect" is raised with it already
    // shut; SelectItem ignores a row that is out of range.
    CloseList();
    SelectItem(row);
}

bool CComboUI::HandleListKey(uint32_t key) {
    switch (key) {
        case kVkReturn:
            // With no highlighted row (negative), Enter only closes the list.
            if (m_List.HotRow() >= 0) {
                Choose(m_List.HotRow());
            } else {
                CloseList();
            }
            return true;
        case kVkEscape:
        case kVkF4:
            CloseList();
            return true;
        default:
            // Returns false for keys that m_List does not move on; DoEvent ignores the result.
            if (!m_List.MoveByKey(key)) return false;
            if (m_Manager) m_Manager->InvalidatePopup();
            return true;
    }
}

void CComboUI::DoEvent(UiEvent& event) {
    const int count = GetCount();
    switch (event.type) {
        case UiEventType::kMouseEnter:
        case UiEventType::kMouseLeave:
            m_Hot = event.type == UiEventType::kMouseEnter;
            Invalidate();
            break;
        case UiEventType::kButtonUp:
            // Acts on release, not press; a release outside the box is ignored, and one inside
            // toggles the list.
            if (!m_Pos.Contains(event.point)) break;
            if (m_ListOpen) {
                CloseList();
            } else {
                OpenList();
            }
            break;
        case UiEventType::kKeyDown:
            if (m_ListOpen) {
                HandleListKey(event.key);
            } else if (event.key == kVkSpace || event.key == kVkF4) {
                OpenList();
            } else if (event.key == kVkDown && m_CurSel + 1 < count) {
                SelectItem(m_CurSel + 1);
            } else if (event.key == kVkUp && m_CurSel > 0) {
                SelectItem(m_CurSel - 1);
            }
            break;
        // Losing the focus closes any open list (CloseList does nothing when it is closed) and
        // repaints for the focus image.
        case UiEventType::kKillFocus:
            CloseList();
            Invalidate();
            break;
        case UiEventType::kSetFocus:
            Invalidate();
            break;
        default:
            break;
    }
}

void CComboUI::LayoutChildren(const Rect& rect) {
    Rect box = rect;
    // E.g. a box from 0 to 200 at 100% scale leaves 0 to 180 for the item; the empty rectangle
    // given to the others also makes their Invalidate do nothing.
    box.right -= Scaled(kArrowBoxWidth);
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* item = m_Items[static_cast<size_t>(i)].get();
        item->SetPos(i == m_CurSel ? box.Deflate(ScaledPadding(*item)) : Rect{});
    }
}

void CComboUI::PaintBkImage(Canvas& canvas) {
    // The box as the field it sits beside: focused (or open), under the
    // mouse, or plain.
    if ((IsFocused() || m_ListOpen) && DrawImage(canvas, m_FocusedImage)) return;
    if (m_Hot && DrawImage(canvas, m_HotImage)) return;
    CContainerUI::PaintBkImage(canvas);
}

void CComboUI::PaintStatusImage(Canvas& canvas) {
    // A triangle, one row at a time, centred in the arrow's box: pointing
    // down, or towards the open list.
    const int half = Scaled(kArrowHalfWidth);
    // With half = 4 at 100% scale there are 4 rows centred 10 px from the right; pointing down,
    // row 0 (inset 0) is 8 px wide and row 3 (inset 3) is 2 px; upwards reverses the order of the
    // insets.
    const int centreX = m_Pos.right - Scaled(kArrowBoxWidth) / 2;
    const int top = (m_Pos.top + m_Pos.bottom) / 2 - half / 2;
    const bool up = m_ListOpen && m_Placement.upwards;
    for (int row = 0; row < half; ++row) {
        const int inset = up ? half - 1 - row : row;
        canvas.FillRect(Rect{centreX - half + inset, top + row, centreX + half - inset, top + row + 1}, m_ArrowColor);
    }
    // Unlike the button's ring, this 2 px inset is not scaled.
    if (m_Manager && m_Manager->ShowsFocusCues() && IsFocused()) canvas.DrawFocusRect(m_Pos.Deflate(Rect{2, 2, 2, 2}));
}

void CComboUI::PaintPopup(Canvas& canvas) {
    // The pop-up paints in its own coordinates, starting at 0,0 with the placement's size.
    const Rect whole{0, 0, m_Placement.rect.Width(), m_Placement.rect.Height()};
    const int border = Border();
    canvas.FillRect(whole, kListBackground);
    canvas.DrawBorder(whole, border, m_ListBorderColor, Size{});
    const int rowHeight = RowHeight();
    const Rect rows = whole.Deflate(Rect{border, border, border, border});
    // While scrolling, each row's text area stops short of the thumb's width plus both margins (8
    // skin pixels), but the hot highlight still spans the full width.
    const int thumbSpace = m_List.Scrolls() ? Scaled(kScrollThumbWidth + 2 * kScrollThumbMargin) : 0;
    for (int shown = 0; shown < m_List.VisibleRows(); ++shown) {
        const int index = m_List.TopRow() + shown;
        const auto* item = As<CLabelUI>(GetItemAt(index));
        // An item that is not a label leaves its row blank.
        if (!item) continue;
        const Rect row{rows.left, rows.top + shown * rowHeight, rows.right - thumbSpace,
                       rows.top + (shown + 1) * rowHeight};
        if (index == m_List.HotRow()) canvas.FillRect(Rect{rows.left, row.top, rows.right, row.bottom}, m_ItemHotBkColor);
        const bool current = index == m_CurSel;
        // The current item gets a 3 px strip at the left in the selected text colour, and its text
        // is drawn in that colour as well.
        if (current)
            canvas.FillRect(Rect{row.left, row.top, row.left + Scaled(kCurrentMarkWidth), row.bottom},
                            m_ItemSelectedTextColor);
        // The item's own font, padding and colour, as the box shows it.
        const Rect& padding = item->GetTextPadding();
        const Rect text = row.Deflate(Rect{Scaled(padding.left), Scaled(padding.top), Scaled(padding.right),
                                           Scaled(padding.bottom)});
        canvas.Save();
        // Clipping to the row keeps long text out of the next row and out of the thumb area.
        canvas.IntersectClip(row);
        DrawText(canvas, m_Manager->Fonts().Get(item->GetFont()), text, item->GetShownText(),
                 current ? m_ItemSelectedTextColor : item->GetTextColor(), item->GetTextFormat());
        canvas.Restore();
    }
    if (m_List.Scrolls()) {
        // The thumb: as tall as the share of rows shown, where they are.
        const int track = rows.Height();
        // E.g. a track of 200 with 8 of 20 rows shown gives a thumb of 80 (minimum 8 scaled), a
        // travel of 120 and 12 scrollable rows; a top row of 6 puts the thumb 60 px down.
        const int thumb = std::max(Scaled(8), track * m_List.VisibleRows() / m_List.RowCount());
        const int travel = track - thumb;
        const int scrollable = m_List.RowCount() - m_List.VisibleRows();
        const int top = rows.top + (scrollable > 0 ? travel * m_List.TopRow() / scrollable : 0);
        const int right = rows.right - Scaled(kScrollThumbMargin);
        canvas.FillRoundRect(Rect{right - Scaled(kScrollThumbWidth), top, right, top + thumb}, m_ListBorderColor,
                             Size{Scaled(kScrollThumbWidth), Scaled(kScrollThumbWidth)});
    }
}

void CComboUI::PopupMouseMove(Point point) {
    // A negative row means the point is outside the rows; the same row as before needs no repaint.
    const int row = m_List.RowAt(point.y, Border(), RowHeight());
    if (row < 0 || row == m_List.HotRow()) return;
    m_List.Highlight(row);
    if (m_Manager) m_Manager->InvalidatePopup();
}

void CComboUI::PopupClick(Point point) {
    const int row = m_List.RowAt(point.y, Border(), RowHeight());
    // A click on the border or outside the rows does nothing.
    if (row >= 0) Choose(row);
}

void CComboUI::PopupWheel(int notches) {
    m_List.Scroll(notches);
    if (m_Manager) m_Manager->InvalidatePopup();
}

// The host's own close: the flag is cleared without calling ClosePopup back, and the repaint turns
// the arrow back to pointing down.
void CComboUI::PopupClosed() {
    m_ListOpen = false;
    Invalidate();
    NotifyAccessible(access::Change::kState);
}

}  // namespace toolkit
