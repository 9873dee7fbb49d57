// The open list of a CComboUI as a screen reader reads it (CComboUI.h).
#include "ui/toolkit/controls/CComboUI.h"

#include "ui/toolkit/controls/ControlWindow.h"

namespace toolkit {


// Each row's id is its index plus one, so three rows give the ids 1, 2 and 3; the list itself is
// asked for through access::kSelf instead.
std::vector<int32_t> CComboUI::ListReader::Children() const {
    std::vector<int32_t> ids;
    for (int row = 0; row < m_Combo.GetCount(); ++row) ids.push_back(row + 1);
    return ids;
}

// The description is cleared first so nothing from an earlier call stays; locations are in the
// pop-up's own coordinates, 0,0 at the list's top left.
access::Lookup CComboUI::ListReader::Describe(int32_t id, access::Description& description) const {
    description = access::Description{};
    const Rect& list = m_Combo.m_Placement.rect;
    if (id == access::kSelf) {
        description.role = access::Role::kList;
        description.name = m_Combo.GetAccessibleName();
        description.states = m_Combo.m_ListOpen ? 0 : access::state::kInvisible;
        description.location = Rect{0, 0, list.Width(), list.Height()};
        return access::Lookup::kFound;
    }
    // Any id that is neither the list nor a row is reported unknown, with the cleared description.
    if (!IsRow(id)) return access::Lookup::kUnknown;
    const int row = id - 1;
    const ComboListState& state = m_Combo.m_List;
    description.role = access::Role::kListItem;
    description.name = m_Combo.ItemText(row);
    description.states = access::state::kSelectable | access::state::kFocusable;
    if (row == state.HotRow()) description.states |= access::state::kSelected | access::state::kFocused;
    // A row scrolled out of view is marked invisible and gets no location; with TopRow 2 and 8
    // visible rows, rows 2 to 9 are located.
    if (row < state.TopRow() || row >= state.TopRow() + state.VisibleRows()) {
        description.states |= access::state::kInvisible;
    } else {
        const int border = m_Combo.Border();
        // With border 1, row height 20, top row 2 and row 4, top is 1 + 2 * 20 = 41, giving the
        // rectangle 1, 41 to width - 1, 61.
        const int top = border + (row - state.TopRow()) * m_Combo.RowHeight();
        description.location = Rect{border, top, list.Width() - border, top + m_Combo.RowHeight()};
    }
    return access::Lookup::kFound;
}

// A point outside the list gives nothing; a point inside but on the border or below the last row
// gives the list itself.
std::optional<int32_t> CComboUI::ListReader::HitTest(Point point) const {
    const Rect& list = m_Combo.m_Placement.rect;
    if (!Rect{0, 0, list.Width(), list.Height()}.Contains(point)) return std::nullopt;
    const int row = m_Combo.m_List.RowAt(point.y, m_Combo.Border(), m_Combo.RowHeight());
    return row >= 0 ? row + 1 : access::kSelf;
}

// An empty list answers nothing in every direction; first and last child come only from the list,
// next and previous only from a row, and the ends do not wrap.
std::optional<int32_t> CComboUI::ListReader::Navigate(int32_t from, access::Direction direction) const {
    const int count = m_Combo.GetCount();
    if (count == 0) return std::nullopt;
    switch (direction) {
        case access::Direction::kFirstChild:
            return from == access::kSelf ? std::optional<int32_t>(1) : std::nullopt;
        case access::Direction::kLastChild:
            return from == access::kSelf ? std::optional<int32_t>(count) : std::nullopt;
        case access::Direction::kNext:
        case access::Direction::kDown:
            return IsRow(from) && from < count ? std::optional<int32_t>(from + 1) : std::nullopt;
        case access::Direction::kPrevious:
        case access::Direction::kUp:
            return IsRow(from) && from > 1 ? std::optional<int32_t>(from - 1) : std::nullopt;
        default:
            return std::nullopt;
    }
}

// The reader is told the list itself unless the list is open with a highlighted row.
int32_t CComboUI::ListReader::Focused() const {
    const int hot = m_Combo.m_List.HotRow();
    return m_Combo.m_ListOpen && hot >= 0 ? hot + 1 : access::kSelf;
}

// A row is highlighted only while the list is open, and the pop-up is repainted so the reader is
// told the new focused child; took is true only then.
access::Lookup CComboUI::ListReader::TakeFocus(int32_t id, bool* took) {
    if (took) *took = false;
    if (id == access::kSelf) return access::Lookup::kFound;
    if (!IsRow(id)) return access::Lookup::kUnknown;
    if (m_Combo.m_ListOpen) {
        m_Combo.m_List.Highlight(id - 1);
        if (m_Combo.m_Manager) m_Combo.m_Manager->InvalidatePopup();
        if (took) *took = true;
    }
    return access::Lookup::kFound;
}

access::Lookup CComboUI::ListReader::DoDefaultAction(int32_t id, bool* took) {
    // A row is chosen by the keys (Enter) or a click: a reader's call that
    // closed the list would end the pop-up it came through.
    if (took) *took = false;
    // Known ids are found but nothing is done, so took stays false.
    return id == access::kSelf || IsRow(id) ? access::Lookup::kFound : access::Lookup::kUnknown;
}

}  // namespace toolkit
