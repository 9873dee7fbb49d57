#pragma once
// The toolkit's accessibility values (toolkit/access/Accessible.h) as
// MSAA's: roles, state bits and WinEvents.
#include "platform/win32/Win32.h"
#include "ui/toolkit/access/Accessible.h"

namespace host::access {

// ROLE_SYSTEM_…; the client role for kNone.
LONG MsaaRole(toolkit::access::Role role);
// STATE_SYSTEM_… bits.
LONG MsaaStates(uint32_t states);
// EVENT_OBJECT_… or EVENT_SYSTEM_…
DWORD MsaaEvent(toolkit::access::Event event);
// Whether event concerns the window as a whole (OBJID_WINDOW), not an
// object of its client area (OBJID_CLIENT).
bool IsWindowEvent(toolkit::access::Event event);
// NAVDIR_… as a direction; nothing for another value.
bool DirectionOf(LONG navDir, toolkit::access::Direction& direction);

}  // namespace host::access
