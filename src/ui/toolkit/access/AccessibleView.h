#pragma once
// A skinned window as a screen reader sees it: the window object (id
// access::kSelf) whose children are the shown controls a reader is told
// of (CControlUI::IsAccessible), in Tab order (those with a "taborder"
// first, then the tree's order), each with its description; what lies at
// a point; moves between them; taking the focus; the default action. A
// control's items (a combo's) are not children of their own: the list
// shows them. Ids stay valid for the window's life: an id whose control
// went answers kGone. The Win32 host wraps this in MSAA's IAccessible.
// Window thread only.
#include "ui/toolkit/access/AccessibleTree.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace toolkit {
class CControlUI;
class SkinWindowBase;
}  // namespace toolkit

namespace toolkit::access {

class AccessibleView final : public IAccessibleTree {
public:
    explicit AccessibleView(SkinWindowBase& window) : m_Window(window) {}

    // IAccessibleTree. The window (kSelf) is named by
    // SkinWindowBase::AccessibleWindowName, at its client rectangle.
    std::vector<int32_t> Children() const override;
    Lookup Describe(int32_t id, Description& description) const override;
    std::optional<int32_t> HitTest(Point point) const override;
    std::optional<int32_t> Navigate(int32_t from, Direction direction) const override;
    int32_t Focused() const override;
    Lookup TakeFocus(int32_t id, bool* took = nullptr) override;
    Lookup DoDefaultAction(int32_t id, bool* took = nullptr) override;

private:
    std::vector<CControlUI*> ChildControls() const;
    Lookup Find(int32_t id, CControlUI*& control) const;

    SkinWindowBase& m_Window;
};

}  // namespace toolkit::access
