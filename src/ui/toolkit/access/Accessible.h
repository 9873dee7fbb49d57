#pragma once
// What assistive technology (a screen reader) is told about a skinned
// window: each control's role, states, name, value and default action, and
// the events that announce changes. The values are the toolkit's own; the
// Win32 host maps them to MSAA's (oleacc) when a reader asks. Window
// thread only.
#include "ui/toolkit/geometry/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace toolkit::access {

enum class Role {
    kNone,  // not shown to a reader (layouts, pictures without a name)
    kClient,
    kDialog,
    kAlert,
    kPushButton,
    kCheckBox,
    kRadioButton,
    kStaticText,
    kEditableText,
    kProgressBar,
    kComboBox,
    kLink,
    kList,
    kListItem,
};

// The role a skin names in "accrole": "button", "checkbox", "radio",
// "text", "edit", "progress", "combo", "link"; nothing for anything else.
std::optional<Role> ParseRole(std::wstring_view text);

// States, as bits.
namespace state {
constexpr uint32_t kFocusable = 1u << 0;
constexpr uint32_t kFocused = 1u << 1;
constexpr uint32_t kChecked = 1u << 2;
constexpr uint32_t kUnavailable = 1u << 3;  // disabled
constexpr uint32_t kInvisible = 1u << 4;
constexpr uint32_t kReadOnly = 1u << 5;
constexpr uint32_t kSelectable = 1u << 6;
constexpr uint32_t kSelected = 1u << 7;
constexpr uint32_t kCollapsed = 1u << 8;  // a combo with its list closed
constexpr uint32_t kExpanded = 1u << 9;   // … and open
constexpr uint32_t kHasPopup = 1u << 10;
constexpr uint32_t kLinked = 1u << 11;  // a link
}  // namespace state

// What a control's default action does, named to the reader in the
// interface's language.
enum class Action { kNone, kPress, kCheck, kUncheck, kOpen, kClose, kJump };

// The names of the actions: set by the program for its language (an empty
// answer keeps the toolkit's own, which are English).

using ActionNamer = std::function<std::wstring(Action)>;
void SetActionNamer(ActionNamer namer);
std::wstring ActionName(Action action);

// What changed in a control, as it tells its window.
enum class Change {
    kText,      // its text (a name, or an edit field's value)
    kValue,     // its value (a progress bar's, a combo's selection)
    kState,     // checked or not
    kChildren,  // which of its children show (a tab layout's page)
};

// The events a window raises, which the host passes on to the system.
enum class Event {
    kFocus,
    kReorder,
    kNameChange,
    kValueChange,
    kStateChange,
    kShow,
    kHide,
    kSelection,
    kDialogStart,
    kDialogEnd,
    kAlert,
};

// The child id of the window itself; controls have ids from 1.
constexpr int32_t kSelf = 0;

// One object as the reader sees it. location: client coordinates, device
// pixels.
struct Description {
    std::wstring name;
    Role role = Role::kNone;
    uint32_t states = 0;
    Rect location;
    std::wstring value;
    Action action = Action::kNone;
};

// The directions of a move from one object to another.
enum class Direction { kNext, kPrevious, kFirstChild, kLastChild, kUp, kDown, kLeft, kRight };

}  // namespace toolkit::access
