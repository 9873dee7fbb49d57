/*
 * Handles the drop-down list of a combo box. PlaceComboList picks the side and height of the list
 * around the box. ComboListState keeps the row count, the visible rows, the top row and the
 * highlighted row. Reset must come first for each opening. Highlight, ScrollTo, MoveByKey and
 * Scroll keep the top row in range and the highlight in view, and RowAt maps a y position to a
 * row.
 */
#include "ui/toolkit/controls/ComboList.h"

#include "ui/toolkit/window/Messages.h"

#include <algorithm>

namespace toolkit {

ComboListPlacement PlaceComboList(const Rect& box, int rowCount, int rowHeight, int border, const Rect& area) {
    // A row height of at least 1 keeps the divisions below from dividing by zero.
    rowHeight = std::max(rowHeight, 1);
    // Even an empty list asks for one row.
    const int wanted = std::clamp(rowCount, 1, kMaxVisibleListRows);
    // The rows that fit in a space after the border on both ends, never negative.
    const auto rowsIn = [&](int space) { return std::max(0, (space - 2 * border) / rowHeight); };
    const int below = rowsIn(area.bottom - box.bottom);
    const int above = rowsIn(box.top - area.top);
    bool upwards = false;
    int rows = wanted;
    // Example: wanting 8 rows with 3 below and 10 above opens upwards with 8. With 3 below and 2
    // above, it opens downwards with 3. If neither side fits one row, it still shows 1.
    if (below < wanted) {
        if (above >= wanted || above > below) upwards = true;
        rows = std::max(1, std::min(wanted, upwards ? above : below));
    }
    const int height = rows * rowHeight + 2 * border;
    // An upward list ends at the box's top, and a downward one starts at its bottom.
    const int top = upwards ? box.top - height : box.bottom;
    return {Rect{box.left, top, box.right, top + height}, rows, upwards};
}

void ComboListState::Reset(int rowCount, int visibleRows, int current) {
    m_RowCount = std::max(rowCount, 0);
    // The visible row count is at least 1 and at most the row count, or 1 when the list is empty.
    m_VisibleRows = std::clamp(visibleRows, 1, std::max(m_RowCount, 1));
    m_Top = 0;
    m_Hot = -1;
    // A current row out of range leaves nothing highlighted and the list at the top.
    if (current >= 0 && current < m_RowCount) Highlight(current);
}

// The top is clamped so that the last page is full, and never goes below 0.
void ComboListState::ScrollTo(int top) { m_Top = std::clamp(top, 0, std::max(0, m_RowCount - m_VisibleRows)); }

void ComboListState::Highlight(int row) {
    if (m_RowCount == 0) return;
    // The row is clamped into the list, then the list scrolls just far enough to show it.
    m_Hot = std::clamp(row, 0, m_RowCount - 1);
    if (m_Hot < m_Top) ScrollTo(m_Hot);
    if (m_Hot >= m_Top + m_VisibleRows) ScrollTo(m_Hot - m_VisibleRows + 1);
}

bool ComboListState::MoveByKey(uint32_t key) {
    if (m_RowCount == 0) return false;
    // With nothing highlighted, the first Up or Down highlights the top row instead of moving.
    const int from = m_Hot < 0 ? m_Top : m_Hot;
    switch (key) {
        case kVkUp: Highlight(m_Hot < 0 ? from : from - 1); return true;
        case kVkDown: Highlight(m_Hot < 0 ? from : from + 1); return true;
        // A page moves by one less than the visible rows, so one row stays in view. For example, 8
        // visible rows move by 7.
        case kVkPrior: Highlight(from - (m_VisibleRows - 1)); return true;
        case kVkNext: Highlight(from + (m_VisibleRows - 1)); return true;
        case kVkHome: Highlight(0); return true;
        case kVkEnd: Highlight(m_RowCount - 1); return true;
        default: return false;
    }
}

// Positive notches scroll towards row 0.
void ComboListState::Scroll(int notches) { ScrollTo(m_Top - notches); }

int ComboListState::RowAt(int y, int top, int rowHeight) const {
    // The y position is measured from the list's top. Positions above the list, below the visible
    // rows, or past the last row give -1.
    if (rowHeight <= 0 || y < top) return -1;
    const int shown = (y - top) / rowHeight;
    if (shown >= m_VisibleRows) return -1;
    const int row = m_Top + shown;
    return row < m_RowCount ? row : -1;
}

}  // namespace toolkit
