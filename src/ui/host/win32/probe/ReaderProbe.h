#pragma once
// A screen reader's side of MSAA, for tests and tools: what a process
// other than the window's reads of a window's client area through
// AccessibleObjectFromWindow, its default action and focus calls, what it
// gets from an object it holds once the window is gone, and the WinEvents
// of a process heard through an out-of-context SetWinEventHook. Windows
// only; without the system's headers. The calling thread initialises COM
// itself.
#include "ui/toolkit/geometry/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host::probe {

// One object as a reader reads it (MSAA's values: ROLE_SYSTEM_…,
// STATE_SYSTEM_… bits, screen pixels).
struct ReaderObject {
    int32_t child = 0;
    int32_t role = 0;
    std::wstring name;
    uint32_t states = 0;
    toolkit::Rect location;
    std::wstring value;
    std::wstring defaultAction;
};

struct ReaderView {
    uint32_t error = 0;  // the failing call's HRESULT, 0 when read
    ReaderObject window;
    std::vector<ReaderObject> children;
    int32_t focus = -1;  // the focused child (0: the window), -1: none
};

// The client area of window (an HWND), read from this process.
ReaderView ReadClient(void* window);
// accDoDefaultAction and accSelect(SELFLAG_TAKEFOCUS) on child; the
// HRESULTs.
uint32_t DoDefaultAction(void* window, int32_t child);
uint32_t TakeFocus(void* window, int32_t child);

// Takes the client object of window, calls ready(), and holds the object
// until the window is gone (at most timeoutMs); then the HRESULTs of its
// get_accChildCount and get_accName for the window itself.
struct AfterGone {
    uint32_t taken = 0;  // the HRESULT of taking the object
    uint32_t childCount = 0;
    uint32_t name = 0;
};
AfterGone HoldUntilGone(void* window, const std::function<void()>& ready, uint32_t timeoutMs);

// A WinEvent, with the name and value of its object read when it came.
struct WinEventRecord {
    uint32_t event = 0;
    uint32_t processId = 0;  // of the event's window
    std::wstring windowClass;
    int32_t object = 0;
    int32_t child = 0;
    std::wstring name;
    std::wstring value;
};
// The WinEvents of process processId (0: of every other process), heard
// until keepGoing() answers false (asked at least every 20 ms); ready()
// is called once the hook is set. Empty (and ready not called) when no
// hook can be set. Wine hears nothing when a process is named: listen to
// all and look at each event's processId.

std::vector<WinEventRecord> ListenToWinEvents(uint32_t processId, const std::function<void()>& ready,
                                              const std::function<bool()>& keepGoing);

}  // namespace host::probe
