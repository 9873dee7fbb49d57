#pragma once
// One window's client area as a screen reader reads it: an object (id
// access::kSelf) and its children (ids from 1), each with a description;
// what lies at a point; moves between them; the focus; the default
// action. The skinned window (AccessibleView) and a combo's open list
// answer it; the Win32 host serves it as MSAA's IAccessible. Window
// thread only.
#include "ui/toolkit/access/Accessible.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace toolkit::access {

enum class Lookup {
    kFound,
    kGone,     // the object of the id is no longer there
    kUnknown,  // never an id of this tree
};

class IAccessibleTree {
public:
    virtual ~IAccessibleTree() = default;

    // The ids of the children, in reading order.
    virtual std::vector<int32_t> Children() const = 0;
    // The description of id (kSelf: the client area itself); location in
    // client coordinates, device pixels.
    virtual Lookup Describe(int32_t id, Description& description) const = 0;
    // The child at a client point: its id, kSelf inside the area but on no
    // child, nothing outside it.
    virtual std::optional<int32_t> HitTest(Point point) const = 0;
    // From id in a direction: the next or previous child (from a child),
    // the first or last child (from kSelf), or the nearest child beside a
    // child (up, down, left, right); nothing when there is none.
    virtual std::optional<int32_t> Navigate(int32_t from, Direction direction) const = 0;
    // The focused child, or kSelf when no child has the focus.
    virtual int32_t Focused() const = 0;
    // Gives id the keyboard focus; took tells whether it could.
    virtual Lookup TakeFocus(int32_t id, bool* took = nullptr) = 0;
    // Runs id's default action (later, from the window's message
    // processing, so that the reader's call returns at once); took is
    // false when it has none or cannot now.
    virtual Lookup DoDefaultAction(int32_t id, bool* took = nullptr) = 0;
};

}  // namespace toolkit::access
