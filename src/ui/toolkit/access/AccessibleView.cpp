/*
 * Builds the screen reader's view of a skinned window from its live control tree on every call,
 * with nothing cached between calls. ChildControls walks the tree below the root and sorts the
 * result in Tab order, and Children, HitTest and Navigate all work from that list. Ids come from
 * the window (AccessibleIdOf, ControlOfAccessibleId), and Find maps an id back to a control while
 * telling a vanished control from an id never issued. Describe, TakeFocus and DoDefaultAction
 * share the same gates: enabled along the whole parent chain and visible on screen, plus focusable
 * or having an action.
 */
#include "ui/toolkit/access/AccessibleView.h"

#include "ui/toolkit/window/SkinWindowBase.h"

#include <algorithm>
#include <climits>

namespace toolkit::access {
namespace {

// A control counts as enabled only when it and every ancestor up to the root are enabled, so a
// disabled panel disables everything inside it.
bool IsUsable(const CControlUI& control) {
    for (const CControlUI* at = &control; at; at = at->GetParent()) {
        if (!at->IsEnabled()) return false;
    }
    return true;
}

// The shown controls a reader is told of, parents first; a control's own
// children (a combo's items) are part of it.
void Collect(CControlUI& control, std::vector<CControlUI*>& out) {
    // A hidden control hides its whole subtree, accessible descendants included.
    if (!control.IsVisible()) return;
    // An accessible control ends the descent, while a non-accessible container is looked through,
    // so its accessible descendants become direct children of the window.
    if (control.IsAccessible()) {
        out.push_back(&control);
        return;
    }
    for (int i = 0; i < control.GetCount(); ++i) Collect(*control.GetItemAt(i), out);
}

// Integer midpoint, truncated: the rect {0, 0, 5, 3} gives (2, 1).
Point Centre(const Rect& rect) { return Point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

}  // namespace

std::vector<CControlUI*> AccessibleView::ChildControls() const {
    std::vector<CControlUI*> children;
    if (CControlUI* root = m_Window.Root()) {
        // The root itself is the window's object.
        for (int i = 0; i < root->GetCount(); ++i) Collect(*root->GetItemAt(i), children);
    }
    // Sorting comes after collection, so Tab order rather than tree order decides first, last,
    // next and previous.
    SkinWindowBase::SortInTabOrder(children);
    return children;

}

std::vector<int32_t> AccessibleView::Children() const {
    std::vector<int32_t> ids;
    for (CControlUI* control : ChildControls()) ids.push_back(m_Window.AccessibleIdOf(*control));
    return ids;
}

Lookup AccessibleView::Find(int32_t id, CControlUI*& control) const {
    bool gone = false;
    // The window sets gone when the id was issued once but its control no longer exists.
    control = m_Window.ControlOfAccessibleId(id, &gone);
    if (control) return Lookup::kFound;
    return gone ? Lookup::kGone : Lookup::kUnknown;
}

Lookup AccessibleView::Describe(int32_t id, Description& description) const {
    // Reset first, so a failed lookup leaves an empty description.
    description = Description{};
    if (id == kSelf) {
        description.name = m_Window.AccessibleWindowName();
        description.role = m_Window.AccessibleWindowRole();
        // The window object is always reported as focusable and sits at the client origin with the
        // client size.
        description.states = state::kFocusable;
        const Size client = m_Window.ClientSize();
        description.location = Rect{0, 0, client.cx, client.cy};
        return Lookup::kFound;
    }
    CControlUI* control = nullptr;
    const Lookup found = Find(id, control);
    if (found != Lookup::kFound) return found;
    description.name = control->GetAccessibleName();
    description.role = control->GetAccessibleRole();
    description.value = control->GetAccessibleValue();
    uint32_t states = control->GetAccessibleStates();
    const bool usable = IsUsable(*control);
    const bool shown = control->IsVisibleOnScreen();
    // kFocusable is set only when TakeFocus's own test would pass now.
    if (control->IsFocusable() && usable && shown) states |= state::kFocusable;
    if (m_Window.GetFocus() == control) states |= state::kFocused;
    if (!usable) states |= state::kUnavailable;
    if (!shown) states |= state::kInvisible;
    if (description.role == Role::kLink) states |= state::kLinked;
    description.states = states;
    // A control that is not shown reports an empty location.
    description.location = shown ? control->GetPos() : Rect{};
    // A disabled control's action does nothing: none is offered.
    description.action = usable ? control->GetAccessibleAction() : Action::kNone;
    return Lookup::kFound;
}

std::optional<int32_t> AccessibleView::HitTest(Point point) const {
    const Size client = m_Window.ClientSize();
    // A point outside the client area belongs to no object here and gives nothing, not kSelf.
    if (!Rect{0, 0, client.cx, client.cy}.Contains(point)) return std::nullopt;
    // The topmost control there, or the child it is part of.
    const std::vector<CControlUI*> children = ChildControls();
    CControlUI* at = m_Window.Root() ? m_Window.Root()->FindControlAt(point) : nullptr;
    // Walks up from the deepest control at the point until it reaches a reported child, so a point
    // on a combo's item resolves to the combo. Empty space, or a control outside every child,
    // falls back to the window.
    for (; at; at = at->GetParent()) {
        if (std::find(children.begin(), children.end(), at) != children.end()) return m_Window.AccessibleIdOf(*at);
    }
    return kSelf;

}

std::optional<int32_t> AccessibleView::Navigate(int32_t from, Direction direction) const {
    const std::vector<int32_t> children = Children();
    // With no children, even kSelf has nowhere to go.
    if (children.empty()) return std::nullopt;
    if (from == kSelf) {
        if (direction == Direction::kFirstChild) return children.front();
        if (direction == Direction::kLastChild) return children.back();
        return std::nullopt;
    }
    const auto at = std::find(children.begin(), children.end(), from);
    // An id that is not a current child (hidden or gone) has no neighbours.
    if (at == children.end()) return std::nullopt;
    switch (direction) {
        case Direction::kNext:
            if (at + 1 != children.end()) return *(at + 1);
            return std::nullopt;
        case Direction::kPrevious:
            if (at != children.begin()) return *(at - 1);
            return std::nullopt;
        case Direction::kFirstChild:
        case Direction::kLastChild:
            // A child has no children of its own.
            return std::nullopt;
        default:
            break;
    }
    // Beside: the child whose centre lies that way, those in the same row
    // (left, right) or column (up, down) first, then the nearest.
    const Rect origin = m_Window.ControlOfAccessibleId(from)->GetPos();
    const bool across = direction == Direction::kLeft || direction == Direction::kRight;
    std::optional<int32_t> best;
    // Any candidate ranks below this start, because an in-line rank {false, d} beats {true, ...}
    // and an out-of-line rank needs d below LONG_MAX.
    std::pair<bool, long> bestRank{true, LONG_MAX};
    for (const int32_t id : children) {
        if (id == from) continue;
        const Rect rect = m_Window.ControlOfAccessibleId(id)->GetPos();
        const int dx = Centre(rect).x - Centre(origin).x;
        const int dy = Centre(rect).y - Centre(origin).y;
        const bool thatWay = (direction == Direction::kUp && dy < 0) || (direction == Direction::kDown && dy > 0) ||
                             (direction == Direction::kLeft && dx < 0) || (direction == Direction::kRight && dx > 0);
        if (!thatWay) continue;
        // In line means the two rectangles overlap on the other axis. For a move left or right, an
        // origin spanning top 10..30 and a candidate spanning 25..40 share a row.
        const bool inLine = across ? rect.top < origin.bottom && origin.top < rect.bottom
                                   : rect.left < origin.right && origin.left < rect.right;
        // Ranked: in line before not, then by distance.
        const std::pair<bool, long> rank{!inLine, static_cast<long>(dx) * dx + static_cast<long>(dy) * dy};
        // Only a strictly lower rank replaces the best, so on a tie the child earlier in Tab order
        // wins.
        if (rank < bestRank) {
            bestRank = rank;
            best = id;
        }
    }
    return best;

}

int32_t AccessibleView::Focused() const {
    CControlUI* focus = m_Window.GetFocus();
    // Focus on a non-accessible control, or on one off screen, is reported as the window itself.
    if (!focus || !focus->IsAccessible() || !focus->IsVisibleOnScreen()) return kSelf;
    return m_Window.AccessibleIdOf(*focus);
}

Lookup AccessibleView::TakeFocus(int32_t id, bool* took) {
    if (took) *took = false;
    // Focusing the window succeeds without moving anything, and took stays false.
    if (id == kSelf) return Lookup::kFound;
    CControlUI* control = nullptr;
    const Lookup found = Find(id, control);
    if (found != Lookup::kFound) return found;
    // A control that fails these tests still gives kFound with took false: the id is valid, but
    // the focus does not move.
    if (control->IsFocusable() && IsUsable(*control) && control->IsVisibleOnScreen()) {
        m_Window.SetFocus(control);
        control->Invalidate();
        if (took) *took = true;
    }
    return Lookup::kFound;
}

Lookup AccessibleView::DoDefaultAction(int32_t id, bool* took) {
    if (took) *took = false;
    CControlUI* control = nullptr;
    const Lookup found = Find(id, control);
    if (found != Lookup::kFound) return found;
    if (control->GetAccessibleAction() != Action::kNone && IsUsable(*control) && control->IsVisibleOnScreen()) {
        // The action is posted rather than run here, so took tells only whether posting succeeded.
        const bool posted = m_Window.PostAccessibleAction(id);
        if (took) *took = posted;
    }
    return Lookup::kFound;
}

}  // namespace toolkit::access
