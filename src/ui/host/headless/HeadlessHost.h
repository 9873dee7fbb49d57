#pragma once
// A window host without a screen, for tests and tools: it paints the window
// into a bitmap, moves, clicks and types by control name or position, runs
// control timers on a virtual clock, drains queued notifications and posted
// messages when pumped, answers modal runs and the folder chooser through
// responders, and writes PNG snapshots. Window thread only, except the
// cross-thread poster, whose messages a pump (PumpUntil waits for them)
// delivers.
#include "ui/toolkit/paint/Bitmap.h"
#include "ui/toolkit/window/SkinWindowBase.h"
#include "ui/toolkit/window/WindowHost.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace host {

class HeadlessHost : public toolkit::IWindowHost {
public:
    struct Message {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
    };
    // Acts on a window that runs modally (clicks its buttons …); the run
    // ends when the window has closed, or with -1 when the responder left
    // it open.
    using ModalResponder = std::function<void(HeadlessHost& dialog)>;
    // Handles a posted or sent message before the host's own handling;
    // returns true when it took it.
    using MessageHandler = std::function<bool(const Message&)>;
    // Answers the folder chooser: a path, or nothing for a cancel.
    using FolderResponder = std::function<std::optional<std::wstring>(const std::wstring& title)>;

    // Hosts window (at its skin's size once the skin is loaded); window
    // must outlive the host. Made before the skin is loaded, as a native
    // window exists before its skin, so that controls can start timers
    // when they are initialised.
    // owner: the host of the window that owns this one (disabled while
    // this one runs modally), or null.
    explicit HeadlessHost(toolkit::SkinWindowBase& window, HeadlessHost* owner = nullptr);
    // Messages still queued are handed to the window's
    // DiscardWindowMessage; posters fail from now on.
    ~HeadlessHost() override;

    toolkit::SkinWindowBase& Window() const { return m_Window; }

    // Paints what was invalidated since the last render (everything the
    // first time) and returns the picture, with an open pop-up drawn over
    // it (its part inside the window); Repainted() tells what of the
    // window was painted.
    const toolkit::Bitmap& Render();
    const toolkit::Rect& Repainted() const { return m_Repainted; }
    const toolkit::Rect& Dirty() const { return m_Dirty; }
    // Renders and writes a PNG; false when it cannot be written.
    bool WritePng(const std::wstring& path);

    // Input. Names are looked up in the window; a missing or hidden control
    // fails the call (false) so that a test sees it. While a pop-up is
    // open, the mouse over it goes to the pop-up, and a press elsewhere
    // closes it (and reaches nothing else), as a click outside an open
    // list does.
    void MoveTo(toolkit::Point point);
    bool MoveTo(std::wstring_view name);
    void PressAt(toolkit::Point point);    // button down
    void ReleaseAt(toolkit::Point point);  // button up
    void ClickAt(toolkit::Point point);
    bool Click(std::wstring_view name);
    void LeaveWindow();
    void PressKey(uint32_t key, bool shift = false);
    void Type(std::wstring_view text);
    // The wheel over the pop-up (notches, positive away from the user).
    void WheelOverPopup(int notches);

    // The open pop-up's rectangle (client coordinates), or nothing.
    std::optional<toolkit::Rect> PopupRect() const;

    // The virtual clock: runs the timers due within ms, in time order, and
    // pumps after each tick.
    void Advance(uint32_t ms);
    uint32_t Now() const { return m_Now; }
    bool TimerRunning(uint32_t hostId) const { return m_Timers.count(hostId) != 0; }
    size_t RunningTimers() const { return m_Timers.size(); }

    // Delivers queued notifications and posted messages until none is left
    // (bounded: a handler that keeps posting stops after kMaxPumpRounds).
    void Pump();
    // Pumps until done() holds or timeoutMs of real time have passed,
    // waiting for messages that other threads post (and asking done()
    // again every 20 ms without one); whether done() held.
    bool PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs);

    // Whether input reaches the window: false while a window it owns runs
    // modally.
    bool IsEnabled() const { return m_Enabled; }
    HeadlessHost* Owner() const { return m_Owner; }
    // What the window asked of its host: centring, its icon, coming to the
    // front.
    unsigned CenterCount() const { return m_CenterCount; }
    int IconId() const { return m_IconId; }
    unsigned BringToFrontCount() const { return m_FrontCount; }

    bool Closed() const { return m_Closed; }
    int CloseResult() const { return m_CloseResult; }
    // System commands sent by the window (minimise …), in order.
    const std::vector<uint32_t>& SystemCommands() const { return m_SystemCommands; }
    // The events told to assistive technology, in order: the window's,
    // and an owned window's modal run's start and end (with an alert when
    // the window's role is one).

    struct AccessibleEventRecord {
        toolkit::access::Event event;
        int32_t child;
        bool operator==(const AccessibleEventRecord& other) const {
            return event == other.event && child == other.child;
        }
    };
    const std::vector<AccessibleEventRecord>& AccessibleEvents() const { return m_AccessibleEvents; }
    void ClearAccessibleEvents() { m_AccessibleEvents.clear(); }

    void SetMessageHandler(MessageHandler handler) { m_Handler = std::move(handler); }
    // The cross-thread posts for which refuse answers true are refused, as
    // a full message queue refuses them: the poster answers false and
    // queues nothing. Called on the posting thread; empty: none refused.
    using PostRefusal = std::function<bool(const Message&)>;
    void RefuseCrossThreadPosts(PostRefusal refuse);
    void SetMaximized(bool maximized) { m_Maximized = maximized; }
    // The responder every headless modal run uses (empty: none).
    static void SetModalResponder(ModalResponder responder);
    // The responder of every headless folder chooser (empty: cancelled).
    static void SetFolderResponder(FolderResponder responder);

    // IWindowHost
    void InvalidateRect(const toolkit::Rect& rect) override;
    bool StartTimer(uint32_t id, uint32_t intervalMs) override;
    void StopTimer(uint32_t id) override;
    void ScheduleAsyncNotifications() override { m_AsyncWaiting = true; }
    void PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    int RunModal() override;
    // Every mouse event of this host reaches the window anyway.
    void CaptureMouse(bool) override {}
    uint32_t TickCount() const override { return m_Now; }
    toolkit::Point CursorPosition() const override { return m_Cursor; }
    bool IsMaximized() const override { return m_Maximized; }
    // No system frame and no shadow window here.
    void RemoveCaptionStyle() override {}
    // The picture follows the window's client size.
    void ResizeClient(toolkit::Size size) override { m_Window.Resize(size); }
    bool OpenPopup(toolkit::IPopupContent& content, const toolkit::Rect& rect) override;
    void InvalidatePopup() override {}
    void ClosePopup() override { m_Popup = nullptr; }
    // The window itself: a pop-up is drawn into its picture.
    toolkit::Rect PopupArea() const override;
    void AccessibleEvent(toolkit::access::Event event, int32_t child) override {
        m_AccessibleEvents.push_back(AccessibleEventRecord{event, child});
    }
    toolkit::ShadowAttributeTarget* Shadow() override { return nullptr; }
    // Typing goes to the edit control itself.
    void FocusChanged(toolkit::CControlUI*) override {}
    void CenterWindow() override { ++m_CenterCount; }
    void SetIcon(int resourceId) override { m_IconId = resourceId; }
    void BringToFront() override { ++m_FrontCount; }
    // Delivers what is queued.
    void PumpBriefly() override { Pump(); }
    std::optional<std::wstring> BrowseForFolder(const std::wstring& title) override;
    // A headless window owned by this one; its modal run goes to the
    // modal responder.
    std::unique_ptr<toolkit::IOwnedWindow> CreateOwnedWindow(toolkit::CSkinFrame& frame, const std::wstring& title,
                                                    uint32_t style) override;
    toolkit::CrossThreadPoster MakeCrossThreadPoster() override;

    static constexpr int kMaxPumpRounds = 1000;

private:
    struct Timer {
        uint32_t interval;
        uint64_t due;
    };
    // The posted messages, shared with the cross-thread posters.
    struct Mailbox {
        std::mutex lock;
        std::condition_variable arrived;
        std::deque<Message> queue;
        bool open = true;
        PostRefusal refuse;
    };
    bool TakePosted(Message& message);
    void Dispatch(const Message& message);
    // The centre of a visible control, or nothing.
    bool CentreOf(std::wstring_view name, toolkit::Point& point) const;

    toolkit::SkinWindowBase& m_Window;
    toolkit::Bitmap m_Picture;
    toolkit::Bitmap m_Composed;  // the picture with the pop-up over it
    toolkit::IPopupContent* m_Popup = nullptr;
    toolkit::Rect m_PopupRect;
    bool m_SwallowRelease = false;
    toolkit::Rect m_Dirty;
    toolkit::Rect m_Repainted;
    uint64_t m_Clock = 0;
    uint32_t m_Now = 0;
    std::map<uint32_t, Timer> m_Timers;
    std::shared_ptr<Mailbox> m_Mailbox = std::make_shared<Mailbox>();
    bool m_AsyncWaiting = false;
    toolkit::Point m_Cursor;
    bool m_Maximized = false;
    bool m_Closed = false;
    std::vector<AccessibleEventRecord> m_AccessibleEvents;

    int m_CloseResult = 0;
    std::vector<uint32_t> m_SystemCommands;
    MessageHandler m_Handler;
    HeadlessHost* m_Owner = nullptr;
    bool m_Enabled = true;
    unsigned m_CenterCount = 0;
    int m_IconId = 0;
    unsigned m_FrontCount = 0;
};

// A premultiplied bitmap as the bytes of an RGBA PNG file (straight
// alpha); empty for an empty bitmap or when it cannot be encoded. The one
// PNG writer of the tests and tools.
std::string EncodePng(const toolkit::Bitmap& bitmap);
// EncodePng written to path; false on failure.
bool WritePngFile(const toolkit::Bitmap& bitmap, const std::wstring& path);

}  // namespace host
