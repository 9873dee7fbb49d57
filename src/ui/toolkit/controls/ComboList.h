#pragma once
// The open list of a drop-down: where it goes beside its box, which rows
// it shows, which row is highlighted, and how keys, the wheel and the mouse
// move them. Plain state and arithmetic in device pixels, drawn by
// CComboUI's pop-up.
#include "ui/toolkit/geometry/Geometry.h"

#include <cstdint>

namespace toolkit {

// The most rows the list shows at once; more scroll.
constexpr int kMaxVisibleListRows = 8;

struct ComboListPlacement {
    Rect rect;         // the whole list with its border, client coordinates
    int visibleRows;   // rows shown at once, at least 1
    bool upwards;      // above the box (no room below)
};

// The list of rowCount rows of rowHeight under the box, as wide as the box,
// with border pixels around the rows: below it when all its rows (at most
// kMaxVisibleListRows) fit in area, else above when they fit there, else on
// the side with more room with as many rows as fit (at least one).
ComboListPlacement PlaceComboList(const Rect& box, int rowCount, int rowHeight, int border, const Rect& area);

class ComboListState {
public:
    // rowCount rows, visibleRows of them shown; the row of current (-1:
    // none) highlighted and scrolled into view.
    void Reset(int rowCount, int visibleRows, int current);

    int RowCount() const { return m_RowCount; }
    int VisibleRows() const { return m_VisibleRows; }
    int TopRow() const { return m_Top; }
    // The highlighted row, -1 for none.
    int HotRow() const { return m_Hot; }
    bool Scrolls() const { return m_RowCount > m_VisibleRows; }

    // Up, Down, Page Up, Page Down, Home, End (window/Messages.h keys)
    // move the highlight, which stays in view; false for another key.
    bool MoveByKey(uint32_t key);
    // Highlights row (kept within the rows) and scrolls it into view.
    void Highlight(int row);
    // The wheel: notches rows up (positive) or down, the highlight kept.
    void Scroll(int notches);
    // The row shown at y (list coordinates, the rows starting at top), or
    // -1 outside the rows.
    int RowAt(int y, int top, int rowHeight) const;

private:
    void ScrollTo(int top);

    int m_RowCount = 0;
    int m_VisibleRows = 0;
    int m_Top = 0;
    int m_Hot = -1;
};

}  // namespace toolkit
