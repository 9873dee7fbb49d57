/*
 * Drives a skin window with no screen: the constructor attaches this host to the window and the
 * destructor detaches it. Input calls pass mouse, key and character events to the window, or to an
 * open pop-up, and then Pump. Pump delivers queued notifications and posted messages through
 * Dispatch, which offers each to the handler, then to the window, and then records closes and
 * system commands. Render repaints only the invalidated area into a bitmap that is kept between
 * calls, and draws any pop-up over a copy. Timers run on a virtual clock that only Advance moves,
 * and posted messages sit in a shared Mailbox that cross-thread posters hold weakly.
 */
#include "ui/host/headless/HeadlessHost.h"

#include "platform/FileSystem.h"
#include "ui/toolkit/controls/CControlUI.h"
#include "ui/toolkit/frame/CSkinFrame.h"
#include "ui/toolkit/paint/Canvas.h"
#include "ui/toolkit/window/Messages.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace host {
namespace {

// A single modal responder for the whole process, made on first use and shared by every host,
// owned ones included.
HeadlessHost::ModalResponder& Responder() {
    static HeadlessHost::ModalResponder responder;
    return responder;
}

// A single folder responder for the whole process; an empty one makes BrowseForFolder answer
// nothing.
HeadlessHost::FolderResponder& FolderAnswer() {
    static HeadlessHost::FolderResponder responder;
    return responder;
}

// A window owned by another headless one.
class OwnedHeadlessWindow final : public toolkit::IOwnedWindow {
public:
    // Building m_Host attaches a new host to the frame with this one as owner, so the frame's
    // modal run disables the owner and reaches the shared modal responder.
    OwnedHeadlessWindow(toolkit::SkinWindowBase& window, HeadlessHost& owner) : m_Host(window, &owner) {}

private:
    // Lives exactly as long as the owned-window object, so destroying that object detaches the
    // frame from its host.
    HeadlessHost m_Host;
};

}  // namespace

// Attaching here, before any skin is loaded, lets controls reach StartTimer and InvalidateRect
// while they are initialised.
HeadlessHost::HeadlessHost(toolkit::SkinWindowBase& window, HeadlessHost* owner) : m_Window(window), m_Owner(owner) {
    m_Window.AttachHost(this);
}

// Closing the mailbox and taking its queue happen under one lock, so a poster afterwards sees open
// as false and returns false; the taken messages are discarded after the lock is released.
HeadlessHost::~HeadlessHost() {
    std::deque<Message> left;
    {
        std::lock_guard<std::mutex> hold(m_Mailbox->lock);
        m_Mailbox->open = false;
        left.swap(m_Mailbox->queue);
    }
    for (const Message& message : left) m_Window.DiscardWindowMessage(message.message, message.wParam, message.lParam);
    // Detaches only if the window still points at this host, so a host attached later to the same
    // window is left in place.
    if (m_Window.Host() == this) m_Window.AttachHost(nullptr);
}

void HeadlessHost::SetModalResponder(ModalResponder responder) { Responder() = std::move(responder); }

void HeadlessHost::SetFolderResponder(FolderResponder responder) { FolderAnswer() = std::move(responder); }

std::optional<std::wstring> HeadlessHost::BrowseForFolder(const std::wstring& title) {
    // An empty responder counts as a cancel.
    if (const FolderResponder& responder = FolderAnswer()) return responder(title);
    return std::nullopt;
}

// The title and style have no use without a screen; only the frame and this host as owner matter.
std::unique_ptr<toolkit::IOwnedWindow> HeadlessHost::CreateOwnedWindow(toolkit::CSkinFrame& frame, const std::wstring&, uint32_t) {
    // The owned host exists before the skin loads, so controls can start timers during
    // LoadFromResource.
    auto owned = std::make_unique<OwnedHeadlessWindow>(frame, *this);
    // As on a real host, a skin that does not load leaves an empty window.
    frame.LoadFromResource();
    return owned;
}

void HeadlessHost::RefuseCrossThreadPosts(PostRefusal refuse) {
    std::lock_guard<std::mutex> hold(m_Mailbox->lock);
    m_Mailbox->refuse = std::move(refuse);
}

toolkit::CrossThreadPoster HeadlessHost::MakeCrossThreadPoster() {
    // The poster holds the mailbox weakly: once the host is destroyed, lock() yields null and the
    // post returns false.
    std::weak_ptr<Mailbox> weak = m_Mailbox;
    return [weak](uint32_t message, uintptr_t wParam, intptr_t lParam) {
        const std::shared_ptr<Mailbox> mailbox = weak.lock();
        if (!mailbox) return false;
        {
            std::lock_guard<std::mutex> hold(mailbox->lock);
            if (!mailbox->open) return false;
            const Message posted{message, wParam, lParam};
            // The refusal runs on the posting thread while the lock is held; a refused message is
            // not queued.
            if (mailbox->refuse && mailbox->refuse(posted)) return false;
            mailbox->queue.push_back(posted);
        }
        // Notifies after the lock is released; this wakes a PumpUntil waiting on arrived.
        mailbox->arrived.notify_all();
        return true;
    };
}

const toolkit::Bitmap& HeadlessHost::Render() {
    const toolkit::Size size = m_Window.ClientSize();
    // A size change replaces the bitmap and marks all of it dirty; the first render of a 300×200
    // window goes from 0×0 to 300×200 and paints everything.
    if (size.cx != m_Picture.width || size.cy != m_Picture.height) {
        m_Picture = toolkit::Bitmap(size.cx, size.cy);
        m_Dirty = toolkit::Rect{0, 0, size.cx, size.cy};
    }
    // A layout reports what it moved through InvalidateRect, so it comes
    // before the dirty area is taken.
    m_Window.UpdateLayout();
    // Clamps the dirty area to the picture: {250,150,400,300} on a 300×200 picture becomes
    // {250,150,300,200}.
    m_Repainted = m_Dirty.Intersect(toolkit::Rect{0, 0, m_Picture.width, m_Picture.height});
    m_Dirty = toolkit::Rect{};
    if (!m_Repainted.IsEmpty()) {
        // The dirty area is painted from scratch: cleared, then drawn.
        for (int y = m_Repainted.top; y < m_Repainted.bottom; ++y)
            std::fill(m_Picture.Row(y) + m_Repainted.left, m_Picture.Row(y) + m_Repainted.right, 0u);
        toolkit::Canvas canvas(m_Picture, m_Window.Scale());
        m_Window.Paint(canvas, m_Repainted);
    }
    if (!m_Popup) return m_Picture;
    // The pop-up painted whole, each time, over a copy of the window.
    toolkit::Bitmap popup(m_PopupRect.Width(), m_PopupRect.Height());
    toolkit::Canvas popupCanvas(popup, m_Window.Scale());
    m_Popup->PaintPopup(popupCanvas);
    // The pop-up goes onto a copy, so m_Picture keeps only the window's pixels for the next
    // incremental render.
    m_Composed = m_Picture;
    toolkit::Canvas composed(m_Composed);
    composed.DrawBitmap(popup, m_PopupRect.left, m_PopupRect.top);
    return m_Composed;
}

bool HeadlessHost::OpenPopup(toolkit::IPopupContent& content, const toolkit::Rect& rect) {
    // An empty rectangle, or one with a side longer than kMaxWindowSide, opens nothing.
    if (rect.IsEmpty() || rect.Width() > toolkit::kMaxWindowSide || rect.Height() > toolkit::kMaxWindowSide)
        return false;
    // m_Popup is cleared before PopupClosed runs, so a call back into the host during it sees no
    // open pop-up.
    if (toolkit::IPopupContent* earlier = std::exchange(m_Popup, nullptr)) earlier->PopupClosed();
    m_Popup = &content;
    m_PopupRect = rect;
    return true;
}

toolkit::Rect HeadlessHost::PopupArea() const {
    const toolkit::Size size = m_Window.ClientSize();
    return toolkit::Rect{0, 0, size.cx, size.cy};
}

std::optional<toolkit::Rect> HeadlessHost::PopupRect() const {
    if (!m_Popup) return std::nullopt;
    return m_PopupRect;
}

void HeadlessHost::WheelOverPopup(int notches) {
    if (m_Popup) m_Popup->PopupWheel(notches);
    // Pumps even when no pop-up is open.
    Pump();
}

bool HeadlessHost::WritePng(const std::wstring& path) { return WritePngFile(Render(), path); }

// Invalidations add up as a union until Render takes and clears them.
void HeadlessHost::InvalidateRect(const toolkit::Rect& rect) { m_Dirty = m_Dirty.Union(rect); }

bool HeadlessHost::StartTimer(uint32_t id, uint32_t intervalMs) {
    // Windows raises a zero interval to its minimum; so do we, so that the
    // clock always moves on.
    const uint32_t interval = intervalMs == 0 ? 1 : intervalMs;
    // Starting an id that is already running replaces its timer; at clock 100 with interval 30, it
    // is first due at 130.
    m_Timers[id] = Timer{interval, m_Clock + interval};
    return true;
}

void HeadlessHost::StopTimer(uint32_t id) { m_Timers.erase(id); }

// Queued for the next Pump; unlike the cross-thread poster, this neither consults the refusal nor
// wakes a waiting PumpUntil.
void HeadlessHost::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    std::lock_guard<std::mutex> hold(m_Mailbox->lock);
    m_Mailbox->queue.push_back(Message{message, wParam, lParam});
}

// Messages come out in the order they were posted.
bool HeadlessHost::TakePosted(Message& message) {
    std::lock_guard<std::mutex> hold(m_Mailbox->lock);
    if (m_Mailbox->queue.empty()) return false;
    message = m_Mailbox->queue.front();
    m_Mailbox->queue.pop_front();
    return true;
}

void HeadlessHost::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Delivered at once, bypassing the queue.
    Dispatch(Message{message, wParam, lParam});
}

void HeadlessHost::Dispatch(const Message& message) {
    // The handler comes first, then the window; only a message that neither takes gets the host's
    // own handling.
    if (m_Handler && m_Handler(message)) return;
    if (m_Window.HandleWindowMessage(message.message, message.wParam, message.lParam)) return;
    if (message.message == toolkit::kWmClose) {
        m_Closed = true;
        // wParam carries the result, so a close with wParam 2 makes RunModal return 2.
        m_CloseResult = static_cast<int>(message.wParam);
    } else if (message.message == toolkit::kWmSysCommand) {
        m_SystemCommands.push_back(static_cast<uint32_t>(message.wParam));
        // The close command arrives as a close request with result 0.
        if (message.wParam == toolkit::kScClose) Dispatch(Message{toolkit::kWmClose, 0, 0});
    }
}

// Each round either drains async notifications or delivers one message, and notifications go
// first. The 1000 rounds are shared by both, so a handler that posts again on every delivery stops
// after 1000 rounds with one message still queued.
void HeadlessHost::Pump() {
    for (int round = 0; round < kMaxPumpRounds; ++round) {
        if (m_AsyncWaiting) {
            m_AsyncWaiting = false;
            m_Window.DrainAsyncNotifications();
            continue;
        }
        Message message{};
        if (!TakePosted(message)) return;
        Dispatch(message);
    }
}

bool HeadlessHost::PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs) {
    // done() may turn true without a message (a file another thread
    // writes): it is asked again at least this often.
    constexpr auto kLookAgain = std::chrono::milliseconds(20);
    // The deadline is measured in real (steady) time, not on the virtual clock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        Pump();
        // done() is asked after each pump, so a condition that already holds returns true even
        // when timeoutMs is 0.
        if (done()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        // The wait checks the queue under the lock, so a post that arrives between Pump and the
        // wait is not missed. With timeoutMs 50 and no posts, done() is asked at about 0, 20, 40
        // and 50 ms.
        std::unique_lock<std::mutex> hold(m_Mailbox->lock);
        m_Mailbox->arrived.wait_until(hold, std::min(deadline, now + kLookAgain),
                                      [this] { return !m_Mailbox->queue.empty(); });
    }
}

int HeadlessHost::RunModal() {
    // Cleared so that a close from an earlier run does not end this one at once.
    m_Closed = false;
    // The owner takes no input while this window runs, and takes it again
    // however the run ends.
    const bool ownerWasEnabled = m_Owner && m_Owner->m_Enabled;
    if (ownerWasEnabled) m_Owner->m_Enabled = false;
    // A dialog over its owner is announced to a reader, and its end.
    if (m_Owner) {
        AccessibleEvent(toolkit::access::Event::kDialogStart, toolkit::access::kSelf);
        if (m_Window.AccessibleWindowRole() == toolkit::access::Role::kAlert)
            AccessibleEvent(toolkit::access::Event::kAlert, toolkit::access::kSelf);
    }
    Pump();
    // The responder acts on this host synchronously, for example by clicking a button that closes
    // the window.
    if (const ModalResponder& responder = Responder()) responder(*this);
    Pump();
    if (m_Owner) AccessibleEvent(toolkit::access::Event::kDialogEnd, toolkit::access::kSelf);

    if (ownerWasEnabled) m_Owner->m_Enabled = true;

    // -1 when the responder left the window open.
    return m_Closed ? m_CloseResult : -1;
}

// Fires the earliest due timer within the window each time round; equal due times go to the lowest
// id, because the map is ordered and the comparison is strict. A timer due at 30 with interval 30,
// advanced by 100 from 0, fires at 30, 60 and 90, and the clock then ends at 100.
void HeadlessHost::Advance(uint32_t ms) {
    const uint64_t end = m_Clock + ms;
    for (;;) {
        auto next = m_Timers.end();
        for (auto it = m_Timers.begin(); it != m_Timers.end(); ++it) {
            if (it->second.due <= end && (next == m_Timers.end() || it->second.due < next->second.due)) next = it;
        }
        if (next == m_Timers.end()) break;
        m_Clock = next->second.due;
        // Now() and TickCount() keep the low 32 bits of the 64-bit clock.
        m_Now = static_cast<uint32_t>(m_Clock);
        // Rescheduled before the callback, so a StopTimer or StartTimer for the same id inside
        // OnHostTimer takes effect; next is not used after the call.
        next->second.due += next->second.interval;
        m_Window.OnHostTimer(next->first);
        Pump();
    }
    m_Clock = end;
    m_Now = static_cast<uint32_t>(m_Clock);
}

bool HeadlessHost::CentreOf(std::wstring_view name, toolkit::Point& point) const {
    toolkit::CControlUI* control = m_Window.FindControl(name);
    // Hidden controls and controls with an empty position fail, so a test does not click something
    // it cannot see.
    if (!control || !control->IsVisibleOnScreen() || control->GetPos().IsEmpty()) return false;
    const toolkit::Rect& r = control->GetPos();
    // Integer centre, rounded down: {10,20,31,41} gives (20,30).
    point = toolkit::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    return true;
}

void HeadlessHost::MoveTo(toolkit::Point point) {
    m_Cursor = point;
    if (m_Popup && m_PopupRect.Contains(point)) {
        // The pop-up gets coordinates relative to its own rectangle.
        m_Popup->PopupMouseMove(toolkit::Point{point.x - m_PopupRect.left, point.y - m_PopupRect.top});
    } else {
        m_Window.OnMouseMove(point);
    }
    Pump();
}

bool HeadlessHost::MoveTo(std::wstring_view name) {
    // Layout runs during Render, so positions read afterwards are current.
    Render();  // the layout is current before positions are read
    toolkit::Point point;
    if (!CentreOf(name, point)) return false;
    MoveTo(point);
    return true;
}

void HeadlessHost::PressAt(toolkit::Point point) {
    m_Cursor = point;
    // A press inside the pop-up does nothing by itself; the release that follows is the click.
    if (m_Popup) {
        // Over the pop-up the release is the click; elsewhere the press
        // closes it and goes no further (nor does its release).
        if (!m_PopupRect.Contains(point)) {
            std::exchange(m_Popup, nullptr)->PopupClosed();
            m_SwallowRelease = true;
        }
        Pump();
        return;
    }
    m_Window.OnMouseDown(point);
    Pump();
}

void HeadlessHost::ReleaseAt(toolkit::Point point) {
    m_Cursor = point;
    // Only the release that follows a press which closed the pop-up is swallowed; the flag is
    // reset either way.
    if (std::exchange(m_SwallowRelease, false)) {
        Pump();
        return;
    }
    if (m_Popup && m_PopupRect.Contains(point)) {
        m_Popup->PopupClick(toolkit::Point{point.x - m_PopupRect.left, point.y - m_PopupRect.top});
        Pump();
        return;
    }
    m_Window.OnMouseUp(point);
    Pump();
}

void HeadlessHost::ClickAt(toolkit::Point point) {
    // The move comes first, so hover state is current when the press and release arrive.
    MoveTo(point);
    PressAt(point);
    ReleaseAt(point);
}

bool HeadlessHost::Click(std::wstring_view name) {
    // A window under a modal one takes no clicks.
    if (!m_Enabled) return false;
    Render();
    toolkit::Point point;
    if (!CentreOf(name, point)) return false;
    ClickAt(point);
    return true;
}

void HeadlessHost::LeaveWindow() {
    m_Window.OnMouseLeave();
    Pump();
}

void HeadlessHost::PressKey(uint32_t key, bool shift) {
    m_Window.OnKeyDown(key, shift);
    Pump();
}

// Each UTF-16 code unit goes as its own character with a pump after it, so a surrogate pair
// arrives as two OnChar calls.
void HeadlessHost::Type(std::wstring_view text) {
    for (const wchar_t c : text) {
        m_Window.OnChar(static_cast<uint32_t>(c));
        Pump();
    }
}

std::string EncodePng(const toolkit::Bitmap& bitmap) {
    if (bitmap.IsEmpty()) return {};
    // Four bytes per pixel, rows packed with no padding; that is the stride passed to stb below.
    std::vector<uint8_t> rgba(bitmap.pixels.size() * 4);
    for (size_t i = 0; i < bitmap.pixels.size(); ++i) {
        // After unpremultiplying, alpha is in the top byte and red, green and blue follow it,
        // which the shifts below reorder into RGBA bytes.
        const uint32_t pixel = toolkit::Unpremultiply(bitmap.pixels[i]);
        rgba[i * 4 + 0] = static_cast<uint8_t>(pixel >> 16);
        rgba[i * 4 + 1] = static_cast<uint8_t>(pixel >> 8);
        rgba[i * 4 + 2] = static_cast<uint8_t>(pixel);
        rgba[i * 4 + 3] = static_cast<uint8_t>(pixel >> 24);
    }
    std::string png;
    // stb hands over the encoded file in pieces; each one is appended to the string.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, bitmap.width, bitmap.height, 4, rgba.data(), bitmap.width * 4))
        return {};
    return png;
}

bool WritePngFile(const toolkit::Bitmap& bitmap, const std::wstring& path) {
    const std::string png = EncodePng(bitmap);
    // An empty encoding fails before the file is touched.
    return !png.empty() && platform::WriteWholeFile(path, png);
}

}  // namespace host
