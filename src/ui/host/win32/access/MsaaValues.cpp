/*
 * Translates the toolkit's accessibility enums and state bit set into MSAA constants, with one
 * function per kind of value. ClientAccessible uses them for roles, states and navigation;
 * MsaaEvent and IsWindowEvent choose a WinEvent and whether it concerns the window object or the
 * client. Each function has a fixed fallback: the client role for roles, a state change for
 * events, and false for an unknown navigation direction.
 */
#include "ui/host/win32/access/MsaaValues.h"

#include <oleacc.h>

#include <utility>

namespace host::access {

using toolkit::access::Direction;
using toolkit::access::Event;
using toolkit::access::Role;

// Each listed role maps one to one; kNone, kClient and any value outside the enum fall through to
// ROLE_SYSTEM_CLIENT.
LONG MsaaRole(Role role) {
    switch (role) {
        case Role::kDialog:
            return ROLE_SYSTEM_DIALOG;
        case Role::kAlert:
            return ROLE_SYSTEM_ALERT;
        case Role::kPushButton:
            return ROLE_SYSTEM_PUSHBUTTON;
        case Role::kCheckBox:
            return ROLE_SYSTEM_CHECKBUTTON;
        case Role::kRadioButton:
            return ROLE_SYSTEM_RADIOBUTTON;
        case Role::kStaticText:
            return ROLE_SYSTEM_STATICTEXT;
        case Role::kEditableText:
            return ROLE_SYSTEM_TEXT;
        case Role::kProgressBar:
            return ROLE_SYSTEM_PROGRESSBAR;
        case Role::kComboBox:
            return ROLE_SYSTEM_COMBOBOX;
        case Role::kLink:
            return ROLE_SYSTEM_LINK;
        case Role::kList:
            return ROLE_SYSTEM_LIST;
        case Role::kListItem:
            return ROLE_SYSTEM_LISTITEM;
        case Role::kNone:
        case Role::kClient:
            break;
    }
    return ROLE_SYSTEM_CLIENT;
}

// Table-driven, one bit pair per entry; toolkit bits not in the table are dropped. For example,
// kFocusable together with kChecked gives STATE_SYSTEM_FOCUSABLE together with
// STATE_SYSTEM_CHECKED.
LONG MsaaStates(uint32_t states) {
    namespace state = toolkit::access::state;
    static constexpr std::pair<uint32_t, LONG> kBits[] = {
        {state::kFocusable, STATE_SYSTEM_FOCUSABLE},     {state::kFocused, STATE_SYSTEM_FOCUSED},
        {state::kChecked, STATE_SYSTEM_CHECKED},         {state::kUnavailable, STATE_SYSTEM_UNAVAILABLE},
        {state::kInvisible, STATE_SYSTEM_INVISIBLE},     {state::kReadOnly, STATE_SYSTEM_READONLY},
        {state::kSelectable, STATE_SYSTEM_SELECTABLE},   {state::kSelected, STATE_SYSTEM_SELECTED},
        {state::kCollapsed, STATE_SYSTEM_COLLAPSED},     {state::kExpanded, STATE_SYSTEM_EXPANDED},
        {state::kHasPopup, STATE_SYSTEM_HASPOPUP},       {state::kLinked, STATE_SYSTEM_LINKED},
    };
    // Starting from 0 means an empty state set maps to no MSAA state bits.
    LONG msaa = 0;
    for (const auto& [bit, value] : kBits) {
        if (states & bit) msaa |= value;
    }
    return msaa;
}

DWORD MsaaEvent(Event event) {
    switch (event) {
        case Event::kFocus:
            return EVENT_OBJECT_FOCUS;
        case Event::kReorder:
            return EVENT_OBJECT_REORDER;
        case Event::kNameChange:
            return EVENT_OBJECT_NAMECHANGE;
        case Event::kValueChange:
            return EVENT_OBJECT_VALUECHANGE;
        case Event::kStateChange:
            return EVENT_OBJECT_STATECHANGE;
        case Event::kShow:
            return EVENT_OBJECT_SHOW;
        case Event::kHide:
            return EVENT_OBJECT_HIDE;
        case Event::kSelection:
            return EVENT_OBJECT_SELECTION;
        case Event::kDialogStart:
            return EVENT_SYSTEM_DIALOGSTART;
        case Event::kDialogEnd:
            return EVENT_SYSTEM_DIALOGEND;
        case Event::kAlert:
            return EVENT_SYSTEM_ALERT;
    }
    // Reached only by a value outside the enum; such a value is reported as a state change.
    return EVENT_OBJECT_STATECHANGE;
}

bool IsWindowEvent(Event event) {
    // These three map to the EVENT_SYSTEM_ codes; every other event concerns an object of the
    // client area.
    return event == Event::kDialogStart || event == Event::kDialogEnd || event == Event::kAlert;
}

// On false, direction is left unchanged, and accNavigate answers E_INVALIDARG.
bool DirectionOf(LONG navDir, Direction& direction) {
    switch (navDir) {
        case NAVDIR_NEXT:
            direction = Direction::kNext;
            return true;
        case NAVDIR_PREVIOUS:
            direction = Direction::kPrevious;
            return true;
        case NAVDIR_FIRSTCHILD:
            direction = Direction::kFirstChild;
            return true;
        case NAVDIR_LASTCHILD:
            direction = Direction::kLastChild;
            return true;
        case NAVDIR_UP:
            direction = Direction::kUp;
            return true;
        case NAVDIR_DOWN:
            direction = Direction::kDown;
            return true;
        case NAVDIR_LEFT:
            direction = Direction::kLeft;
            return true;
        case NAVDIR_RIGHT:
            direction = Direction::kRight;
            return true;
        // Any other NAVDIR value, including ones that MSAA defines but the toolkit has no
        // direction for, is rejected.
        default:
            return false;
    }
}

}  // namespace host::access
