/*
 * SkinWindowBase holds a built skin, its fonts and image cache, and stands between a host and the
 * control tree. The host supplies timers, invalidation, mouse capture, messages and accessibility
 * events, and calls OnMouse…, OnKeyDown and OnChar. The window picks a target through MouseTarget,
 * capture or focus, and Delivers a UiEvent to it. Controls report back through ControlGone,
 * ControlHidden, ControlShown, ControlDisabled and AccessibleChanged, so that focus, hot and
 * captured pointers, timers and queued notifications never act on a control that has gone. Layout
 * is deferred: NeedLayout marks it, and Paint or a mouse move runs it.
 */
#include "ui/toolkit/window/SkinWindowBase.h"

#include "ui/toolkit/paint/Canvas.h"
#include "ui/toolkit/skin/TextTable.h"
#include "ui/toolkit/window/HitTest.h"
#include "ui/toolkit/window/Messages.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace toolkit {
namespace {

// True for the ancestor itself or any descendant of it; a null control gives false.
bool IsInside(const CControlUI* control, const CControlUI* ancestor) {
    for (; control; control = control->GetParent()) {
        if (control == ancestor) return true;
    }
    return false;
}

// A throttled event's key: the event above, the control's id below.
uint64_t ThrottleKey(access::Event event, int32_t id) {
    // Example: event 3 and id 7 give 0x0000000300000007. The id goes through uint32_t so that a
    // negative id cannot spill into the event bits. FlushThrottledEvents splits the key back.
    return (static_cast<uint64_t>(event) << 32) | static_cast<uint32_t>(id);
}

// Pre-order: a parent comes before its children, and children come in index order. This is the
// tree order that TabOrder keeps and in which FindControl takes its first match.
void Visit(CControlUI& control, const std::function<void(CControlUI&)>& visit) {
    visit(control);
    for (int i = 0; i < control.GetCount(); ++i) Visit(*control.GetItemAt(i), visit);
}

}  // namespace

// Fonts and images can be used before LoadSkin or SetScale, which rebuild both.
SkinWindowBase::SkinWindowBase()
    : m_Fonts(std::make_unique<FontSet>(1.0f)), m_Images(std::make_unique<ImageCache>(FileLoader{})) {}

// m_Destroying is set first, so that layout, invalidation, focus and accessibility reports made
// while the tree is torn down do not reach the host. Host timers stop before the root is freed.
SkinWindowBase::~SkinWindowBase() {
    // The tree goes first, while the window still answers its controls.
    m_Destroying = true;
    for (const auto& [id, timer] : m_Timers) {
        if (m_Host) m_Host->StopTimer(id);
    }
    m_Timers.clear();
    if (m_Host && m_AccessTimerId != 0) m_Host->StopTimer(m_AccessTimerId);
    m_Skin.root.reset();
}

void SkinWindowBase::SetFileLoader(FileLoader loader) {
    m_Loader = std::move(loader);
    // The image cache is rebuilt at the current scale, so images loaded through the old loader are
    // dropped.
    m_Images = std::make_unique<ImageCache>(m_Loader, m_Scale, ImageCacheBytesAt(m_Scale));
}

void SkinWindowBase::RebuildFonts() {
    // The font set is rebuilt at the current scale. A non-empty interface face replaces every skin
    // font's face, and the other properties are kept.
    m_Fonts = std::make_unique<FontSet>(m_Scale);
    const std::wstring& languageFace = InterfaceFontFace();
    for (const auto& font : m_Skin.fonts) {
        FontInfo info = font.info;
        if (!languageFace.empty()) info.face = languageFace;
        m_Fonts->Add(font.id, info, font.isDefault);
    }
}

void SkinWindowBase::ReloadFonts() {
    // Text metrics change with the fonts, so layout and a repaint follow.
    RebuildFonts();
    NeedLayout();
    if (m_Skin.root) m_Skin.root->Invalidate();
}

bool SkinWindowBase::OpenPopup(IPopupContent& content, const Rect& rect) {
    // Without a host, no popup opens and the popup area is the whole client.
    return m_Host && m_Host->OpenPopup(content, rect);
}

void SkinWindowBase::InvalidatePopup() {
    if (m_Host) m_Host->InvalidatePopup();
}

void SkinWindowBase::ClosePopup() {
    if (m_Host) m_Host->ClosePopup();
}

Rect SkinWindowBase::PopupArea() const {
    return m_Host ? m_Host->PopupArea() : Rect{0, 0, m_Client.cx, m_Client.cy};
}

void SkinWindowBase::SetScale(float scale) {
    // A scale of zero or below becomes 1. An unchanged scale returns early, so the caches are not
    // rebuilt. Fonts and images are rebuilt before NeedLayout, so the next layout measures with
    // them.
    const float next = scale > 0 ? scale : 1.0f;
    if (next == m_Scale) return;
    m_Scale = next;
    RebuildFonts();
    // The renders of the art nearest the new scale.
    m_Images = std::make_unique<ImageCache>(m_Loader, m_Scale, ImageCacheBytesAt(m_Scale));
    NeedLayout();
    if (m_Skin.root) m_Skin.root->Invalidate();
}

bool SkinWindowBase::LoadSkin(const uint8_t* xml, size_t size, std::wstring* error) {
    // On failure, the window's current skin stays as it was, and the error is written only when a
    // place for it was given.
    SkinBuildResult built = BuildSkin(xml, size, this);
    if (!built.description) {
        if (error) *error = built.error;
        return false;
    }
    m_Skin = std::move(*built.description);
    // Fonts come before the controls' DoInit, so the font set already matches the new skin when
    // the controls initialise. SetManager also comes before DoInit.
    RebuildFonts();
    if (m_Skin.root) {
        m_Skin.root->SetManager(this, nullptr);
        // The window receives its own notifications, which is where OnControlClick takes clicks.
        // AddNotifier skips duplicates, so loading a second skin does not register the window
        // twice.
        AddNotifier(this);
        ForEachControl([](CControlUI& control) { control.DoInit(); });
    }
    // The client size is taken from the skin and replaces any earlier size. NeedLayout then
    // invalidates the new area.
    m_Client = InitialSize();
    NeedLayout();
    return true;
}

std::optional<std::wstring> SkinWindowBase::CustomAttribute(std::wstring_view name) const {
    // The transparent comparator lets this look up a view without building a key string.
    const auto found = m_Skin.customAttributes.find(name);
    if (found == m_Skin.customAttributes.end()) return std::nullopt;
    return found->second;
}

Size SkinWindowBase::InitialSize() const {
    // Each side is scaled and then clamped to 0..kMaxWindowSide, so a negative skin size gives 0.
    const auto side = [this](int length) { return std::clamp(ScaleLength(length, m_Scale), 0, kMaxWindowSide); };
    return Size{side(m_Skin.size.cx), side(m_Skin.size.cy)};
}

CControlUI* SkinWindowBase::FindControl(std::wstring_view name) const {
    CControlUI* found = nullptr;
    // An empty name returns null at once, so unnamed controls are never matched. Otherwise this
    // returns the first match in pre-order.
    if (name.empty()) return nullptr;
    ForEachControl([&](CControlUI& control) {
        if (!found && control.GetName() == name) found = &control;
    });
    return found;
}

void SkinWindowBase::ForEachControl(const std::function<void(CControlUI&)>& visit) const {
    if (m_Skin.root) Visit(*m_Skin.root, visit);
}

void SkinWindowBase::Resize(Size client) {
    // Returns early only when the size is unchanged and no layout is pending.
    if (client == m_Client && !m_NeedLayout) return;
    m_Client = client;
    NeedLayout();
    Invalidate(Rect{0, 0, client.cx, client.cy});
}

void SkinWindowBase::NeedLayout() {
    if (m_Destroying) return;
    // SetPos waits until UpdateLayout, which Paint and OnMouseMove call, so several changes cost
    // one layout.
    m_NeedLayout = true;
    Invalidate(Rect{0, 0, m_Client.cx, m_Client.cy});
}

void SkinWindowBase::UpdateLayout() {
    if (!m_NeedLayout || !m_Skin.root) return;
    // The flag is cleared before SetPos, so a NeedLayout raised during layout sets it again and is
    // not lost.
    m_NeedLayout = false;
    // Controls laid out again report their old and new rectangles; a full
    // repaint follows anyway.
    m_Skin.root->SetPos(Rect{0, 0, m_Client.cx, m_Client.cy});
}

void SkinWindowBase::Paint(Canvas& canvas, const Rect& dirty) {
    // Layout runs first, so the paint uses current positions. Drawing is clipped to the dirty
    // rectangle between Save and Restore.
    UpdateLayout();
    if (!m_Skin.root || dirty.IsEmpty()) return;
    canvas.Save();
    canvas.IntersectClip(dirty);
    m_Skin.root->DoPaint(canvas, dirty);
    canvas.Restore();
}

void SkinWindowBase::Invalidate(const Rect& rect) {
    // Empty rectangles, a window being destroyed and a missing host all mean nothing is sent.
    if (m_Destroying || rect.IsEmpty()) return;
    if (m_Host) m_Host->InvalidateRect(rect);
}

CControlUI* SkinWindowBase::MouseTarget(Point point) const {
    if (!m_Skin.root) return nullptr;
    // Walks up from the deepest control at the point. The first control that wants the mouse is
    // the target if it is enabled, and otherwise there is none. A disabled control passed on the
    // way up also ends the search with no target.
    for (CControlUI* control = m_Skin.root->FindControlAt(point); control; control = control->GetParent()) {
        if (control->WantsMouse()) return control->IsEnabled() ? control : nullptr;
        // A disabled container keeps the mouse from its children.
        if (!control->IsEnabled()) return nullptr;
    }
    return nullptr;
}

void SkinWindowBase::Deliver(CControlUI* control, UiEventType type, Point point, uint32_t key, bool shift) {
    // A null control is ignored, so callers pass the old or new hot control without checking it.
    if (!control) return;
    UiEvent event{type, point, key, shift};
    control->DoEvent(event);
}

void SkinWindowBase::OnMouseMove(Point point) {
    UpdateLayout();
    // While a control holds the capture, every move goes only to that control, and the hot control
    // is not updated.
    if (m_Captured) {
        Deliver(m_Captured, UiEventType::kMouseMove, point);
        return;
    }
    CControlUI* target = MouseTarget(point);
    if (target != m_Hot) {
        CControlUI* old = m_Hot;
        // The hot control is updated before Leave and Enter go out, so their handlers already see
        // the new state.
        m_Hot = target;
        Deliver(old, UiEventType::kMouseLeave, point);
        Deliver(target, UiEventType::kMouseEnter, point);
    }
    Deliver(target, UiEventType::kMouseMove, point);
}

void SkinWindowBase::OnMouseDown(Point point) {
    // The move comes first, so hot and enter state match the press. The target is looked up again
    // afterwards, because move handlers may change the tree.
    OnMouseMove(point);
    CControlUI* target = MouseTarget(point);
    if (!target) return;
    // Focus moves before the press is delivered. The capture sends every later move to this
    // control until the button is released.
    if (target->IsFocusable()) SetFocus(target);
    m_Captured = target;
    if (m_Host) m_Host->CaptureMouse(true);
    Deliver(target, UiEventType::kButtonDown, point);
}

void SkinWindowBase::OnMouseUp(Point point) {
    CControlUI* captured = m_Captured;
    // The capture is cleared before delivering the release, and the host capture is let go.
    m_Captured = nullptr;
    if (m_Host && captured) m_Host->CaptureMouse(false);
    // The control may close the window or go away in its click handling.
    Deliver(captured, UiEventType::kButtonUp, point);
    // The pointer may now be over another control; this move sets the hot control again, now
    // outside capture.
    OnMouseMove(point);
}

void SkinWindowBase::OnMouseLeave() {
    // Ignored while a control holds the capture, because that control keeps getting moves.
    if (m_Captured) return;
    CControlUI* old = m_Hot;
    m_Hot = nullptr;
    Deliver(old, UiEventType::kMouseLeave);
}

void SkinWindowBase::OnKeyDown(uint32_t key, bool shift) {
    // Tab is always handled by the window: it turns on focus cues, and Shift moves the focus
    // backwards.
    if (key == kVkTab) {
        m_FocusCues = true;
        MoveFocus(shift);
        return;
    }
    // Escape goes only to an enabled focused control that takes it. A disabled focused control
    // gets no keys at all.
    if (key == kVkEscape && !(m_Focus && m_Focus->IsEnabled() && m_Focus->TakesEscape())) return;

    if (m_Focus && m_Focus->IsEnabled()) Deliver(m_Focus, UiEventType::kKeyDown, Point{}, key, shift);
}

void SkinWindowBase::OnChar(uint32_t character) {
    if (m_Focus && m_Focus->IsEnabled()) Deliver(m_Focus, UiEventType::kChar, Point{}, character);
}

void SkinWindowBase::SetFocus(CControlUI* control) {
    // Setting the same control again does nothing, so no kill and set pair goes out.
    if (control == m_Focus) return;
    CControlUI* old = m_Focus;
    m_Focus = control;
    Deliver(old, UiEventType::kKillFocus);
    Deliver(control, UiEventType::kSetFocus);
    if (m_Host && !m_Destroying) m_Host->FocusChanged(m_Focus);
    // The reader follows the focus to a control it is shown; a focus
    // taken away (or given to a page) is no event.
    if (m_Focus && m_Focus == control && m_Focus->IsAccessible())
        RaiseAccessibleEvent(access::Event::kFocus, m_Focus);
}

std::vector<CControlUI*> SkinWindowBase::TabOrder(const CControlUI* within) const {
    std::vector<CControlUI*> order;
    // Collects focusable, enabled, on-screen controls in tree order. With within given, only
    // controls in its subtree count, including within itself.
    ForEachControl([&](CControlUI& control) {
        if (control.IsFocusable() && control.IsEnabled() && control.IsVisibleOnScreen() &&
            (!within || IsInside(&control, within)))
            order.push_back(&control);
    });
    SortInTabOrder(order);
    return order;
}

void SkinWindowBase::SortInTabOrder(std::vector<CControlUI*>& controls) {
    // Those the skin puts first, by their order; the rest keep the tree's.
    std::stable_sort(controls.begin(), controls.end(), [](const CControlUI* a, const CControlUI* b) {
        const auto rank = [](const CControlUI* control) {
            return control->GetTabOrder() > 0 ? control->GetTabOrder() : INT_MAX;
        };
        return rank(a) < rank(b);
    });
}

bool SkinWindowBase::FocusFirst(const CControlUI* within) {
    std::vector<CControlUI*> order = TabOrder(within);
    // If within holds no tab stop, the whole window is tried instead.
    if (order.empty() && within) order = TabOrder();
    if (order.empty()) {
        // The window itself keeps the keyboard; a reader hears it again
        // (with what it shows now) rather than nothing.
        SetFocus(nullptr);
        // With a null control this is an event for the window itself.
        RaiseAccessibleEvent(access::Event::kFocus, nullptr);
        return false;
    }
    SetFocus(order.front());
    // The control is invalidated so its focus cue is drawn.
    order.front()->Invalidate();
    return true;
}

void SkinWindowBase::MoveFocus(bool backwards) {
    const std::vector<CControlUI*> order = TabOrder();
    if (order.empty()) return;
    const auto at = std::find(order.begin(), order.end(), m_Focus);
    size_t next;
    // A focus outside the order (null, or not a tab stop) starts at the first control, or at the
    // last one when going backwards.
    if (at == order.end()) {
        next = backwards ? order.size() - 1 : 0;
    } else {
        const size_t index = static_cast<size_t>(at - order.begin());
        // The order wraps around. Example: three controls, focus at 0, going backwards: (0 + 3 -
        // 1) % 3 = 2.
        next = backwards ? (index + order.size() - 1) % order.size() : (index + 1) % order.size();
    }
    SetFocus(order[next]);
    // m_Focus is used rather than order[next], because SetFocus handlers may have moved the focus.
    if (CControlUI* focus = m_Focus) focus->Invalidate();
}

bool SkinWindowBase::SetControlTimer(CControlUI* control, int id, uint32_t intervalMs) {
    if (!control || !m_Host) return false;
    uint32_t hostId = 0;
    // A (control, id) pair that already has a timer reuses its host id, so setting it again
    // replaces that timer's entry instead of adding a second one. Here 0 stands for no timer found
    // yet.
    for (const auto& [key, timer] : m_Timers) {
        if (timer.control == control && timer.id == id) hostId = key;
    }
    // New host ids come from the same counter as the accessibility timer, so the two never share
    // an id.
    if (hostId == 0) hostId = m_NextTimerId++;
    // A control that is not on screen gets a resting entry: it is stored with its interval but no
    // host timer runs, and ControlShown starts it later. A timer that was running is stopped.
    if (!control->IsVisibleOnScreen()) {
        const auto running = m_Timers.find(hostId);
        if (running != m_Timers.end() && !running->second.resting) m_Host->StopTimer(hostId);
        m_Timers[hostId] = ControlTimer{control, id, intervalMs, true};
        return true;
    }
    if (!m_Host->StartTimer(hostId, intervalMs)) {
        // A start that fails removes the entry, including one the pair had before.
        m_Timers.erase(hostId);
        return false;
    }
    m_Timers[hostId] = ControlTimer{control, id, intervalMs, false};
    return true;
}

void SkinWindowBase::KillControlTimer(CControlUI* control, int id) {
    for (auto it = m_Timers.begin(); it != m_Timers.end(); ++it) {
        if (it->second.control == control && it->second.id == id) {
            // Each pair has at most one entry, so the first match ends the search. A resting timer
            // has no host timer to stop.
            if (m_Host && !it->second.resting) m_Host->StopTimer(it->first);
            m_Timers.erase(it);
            return;
        }
    }
}

void SkinWindowBase::OnHostTimer(uint32_t hostId) {
    // The accessibility timer is handled before the control timers.
    if (hostId != 0 && hostId == m_AccessTimerId) {
        FlushThrottledEvents();
        return;
    }
    const auto found = m_Timers.find(hostId);
    // A host id with no entry, for example one killed before its tick arrived, is ignored.
    if (found == m_Timers.end()) return;
    // The entry is copied, because the notification handlers below may erase it.
    const ControlTimer timer = found->second;
    // A control hidden while the window could not be told (a page the tab
    // layout hid while the skin was being built) rests from its first tick.
    if (!timer.control->IsVisibleOnScreen()) {
        if (m_Host) m_Host->StopTimer(hostId);
        found->second.resting = true;
        return;
    }
    // The notification comes before the control's own handling; a handler
    // may kill the timer or remove the control.
    RaiseNotification(timer.control, L"timer", timer.id);
    // The event is delivered only if the entry still exists. When the control has gone,
    // ControlGone has already erased the entry, so nothing is delivered to it.
    if (m_Timers.count(hostId)) Deliver(timer.control, UiEventType::kTimer, Point{}, static_cast<uint32_t>(timer.id));
}

void SkinWindowBase::AddNotifier(INotifyReceiver* receiver) {
    // Null and duplicate receivers are not added.
    if (receiver && std::find(m_Notifiers.begin(), m_Notifiers.end(), receiver) == m_Notifiers.end())
        m_Notifiers.push_back(receiver);
}

void SkinWindowBase::RemoveNotifier(INotifyReceiver* receiver) {
    m_Notifiers.erase(std::remove(m_Notifiers.begin(), m_Notifiers.end(), receiver), m_Notifiers.end());
}

void SkinWindowBase::SendNotification(Notification record, bool async, bool allowRepeat) {
    if (m_Host) {
        // Time and cursor are filled in from the host; without a host, the record keeps the values
        // it came with.
        record.timeStamp = m_Host->TickCount();
        record.mousePoint = m_Host->CursorPosition();
    }
    if (async) {
        // A queued record of the same type and sender absorbs a new one unless allowRepeat is set.
        // Each queued record asks the host to schedule a drain.
        const bool queued = std::any_of(m_AsyncQueue.begin(), m_AsyncQueue.end(), [&](const Notification& waiting) {
            return waiting.type == record.type && waiting.sender == record.sender;
        });
        if (queued && !allowRepeat) return;
        m_AsyncQueue.push_back(std::move(record));
        if (m_Host) m_Host->ScheduleAsyncNotifications();
        return;
    }
    // A receiver may remove receivers while it runs: work on a copy.
    const std::vector<INotifyReceiver*> receivers = m_Notifiers;
    for (INotifyReceiver* receiver : receivers) {
        // A receiver removed by an earlier receiver during this send is skipped.
        if (std::find(m_Notifiers.begin(), m_Notifiers.end(), receiver) != m_Notifiers.end())
            receiver->OnNotification(record);
    }
}

void SkinWindowBase::RaiseNotification(CControlUI* sender, std::wstring type, int32_t wParam, int32_t lParam, bool async) {
    Notification record;
    record.type = std::move(type);
    record.sender = sender;
    record.wParam = wParam;
    record.lParam = lParam;
    SendNotification(std::move(record), async);
}

void SkinWindowBase::DrainAsyncNotifications() {
    // Records queued while draining wait for the next drain, so that a
    // handler that queues again cannot keep this loop going for ever. They
    // stay in the queue until their turn, where a control that goes away
    // takes its records with it.
    for (size_t waiting = m_AsyncQueue.size(); waiting > 0 && !m_AsyncQueue.empty(); --waiting) {
        Notification record = std::move(m_AsyncQueue.front());
        m_AsyncQueue.pop_front();
        // The receivers are copied for each record, so a handler that removes a receiver does not
        // disturb the loop.
        const std::vector<INotifyReceiver*> receivers = m_Notifiers;
        for (INotifyReceiver* receiver : receivers) receiver->OnNotification(record);
    }
}

int SkinWindowBase::HitTest(Point point) const {
    // Caption and sizebox margins are in skin pixels and are scaled to device pixels here. Without
    // a host, the window counts as not maximised, so the borders always apply.
    const Rect scaledCaption = ScaleRect(m_Skin.caption, m_Scale);
    const Rect scaledBox = ScaleRect(m_Skin.sizeBox, m_Scale);
    return NonClientHitTest(m_Skin.root.get(), Rect{0, 0, m_Client.cx, m_Client.cy}, scaledCaption, scaledBox,
                            m_Host && m_Host->IsMaximized(), point);
}

void SkinWindowBase::OnNotification(Notification& notification) {
    // Only clicks are acted on here; the window registered itself as a receiver in LoadSkin.
    if (notification.type == L"click") OnControlClick(notification.sender);
}

void SkinWindowBase::OnControlClick(CControlUI* sender) {
    // Controls are matched by name. closebtn posts a close with result 1, and the other three
    // names send system commands to the host.
    if (!sender || !m_Host) return;
    const std::wstring& name = sender->GetName();
    if (name == L"closebtn") {
        PostClose(1);
    } else if (name == L"minbtn") {
        m_Host->SendMessage(kWmSysCommand, kScMinimize, 0);
    } else if (name == L"maxbtn") {
        m_Host->SendMessage(kWmSysCommand, kScMaximize, 0);
    } else if (name == L"restorebtn") {
        m_Host->SendMessage(kWmSysCommand, kScRestore, 0);
    }
}

bool SkinWindowBase::HandleWindowMessage(uint32_t message, uintptr_t wParam, intptr_t) {
    // The accessible action message always answers true, handled, even when no control acts. Any
    // other message answers false.
    if (message != kWmAccessibleAction) return false;
    // The control may have gone, hidden or been disabled since the reader
    // asked: then nothing happens.
    CControlUI* control = ControlOfAccessibleId(static_cast<int32_t>(wParam));
    if (control && control->IsVisibleOnScreen() && control->IsEnabled()) control->DoAccessibleAction();
    return true;
}

void SkinWindowBase::PostClose(int result) {
    // The close is posted, so it takes place after the current handler returns.
    if (m_Host) m_Host->PostMessage(kWmClose, static_cast<uintptr_t>(result), 0);
}

// Without a host this returns -1.
int SkinWindowBase::RunModal() { return m_Host ? m_Host->RunModal() : -1; }

void SkinWindowBase::ControlGone(CControlUI* control) {
    // Every timer of the control is dropped, and the running ones are stopped.
    for (auto it = m_Timers.begin(); it != m_Timers.end();) {
        if (it->second.control == control) {
            if (m_Host && !it->second.resting) m_Host->StopTimer(it->first);
            it = m_Timers.erase(it);
        } else {
            ++it;
        }
    }
    if (m_Focus == control) {
        // The focus is cleared without a kill-focus event, but the host is told unless the window
        // is being destroyed.
        m_Focus = nullptr;
        if (m_Host && !m_Destroying) m_Host->FocusChanged(nullptr);
    }
    if (m_Hot == control) m_Hot = nullptr;
    if (m_Captured == control) m_Captured = nullptr;
    // Only a control that was given an accessible id can have throttled events waiting. The two
    // events forgotten are the ones RaiseThrottled raises.
    if (const int32_t id = control->GetAccessibleId()) {
        for (const access::Event event : {access::Event::kNameChange, access::Event::kValueChange})
            m_AccessThrottle.Forget(ThrottleKey(event, id));
    }
    // Queued notifications from the control are dropped, so a later drain never sends them.
    m_AsyncQueue.erase(std::remove_if(m_AsyncQueue.begin(), m_AsyncQueue.end(),
                                      [control](const Notification& record) { return record.sender == control; }),
                       m_AsyncQueue.end());
}

void SkinWindowBase::ControlDisabled(CControlUI* control) {
    // Applies to the whole subtree: the focus moves to none with a kill event, the hot control
    // gets Leave, and the captured pointer is dropped without a release.
    if (IsInside(m_Focus, control)) SetFocus(nullptr);
    if (IsInside(m_Hot, control)) {
        CControlUI* old = m_Hot;
        m_Hot = nullptr;
        Deliver(old, UiEventType::kMouseLeave);
    }
    if (IsInside(m_Captured, control)) m_Captured = nullptr;
}

void SkinWindowBase::ControlHidden(CControlUI* control) {
    ControlDisabled(control);
    // Hidden controls also rest their timers, and a reader is told the control is hidden.
    RestTimersWithin(control);
    if (control->IsAccessible()) RaiseAccessibleEvent(access::Event::kHide, control);
}

void SkinWindowBase::RestTimersWithin(const CControlUI* control) {
    // Host timers stop, but the entries keep their intervals so ControlShown can start them again.
    for (auto& [hostId, timer] : m_Timers) {
        if (timer.resting || !IsInside(timer.control, control)) continue;
        if (m_Host) m_Host->StopTimer(hostId);
        timer.resting = true;
    }
}

void SkinWindowBase::ControlShown(CControlUI* control) {
    // Without a host, or while the window is being destroyed, nothing restarts and timers stay
    // resting.
    if (!m_Host || m_Destroying) return;
    if (control->IsAccessible() && control->IsVisibleOnScreen()) RaiseAccessibleEvent(access::Event::kShow, control);
    for (auto it
 = m_Timers.begin(); it != m_Timers.end();) {
        ControlTimer& timer = it->second;
        // Only resting timers inside the shown control that are now on screen restart. A timer
        // under a still-hidden nested control keeps resting.
        if (!timer.resting || !IsInside(timer.control, control) || !timer.control->IsVisibleOnScreen()) {
            ++it;
            continue;
        }
        if (m_Host->StartTimer(it->first, timer.intervalMs)) {
            timer.resting = false;
            ++it;
        } else {
            // A timer whose restart fails is dropped.
            it = m_Timers.erase(it);
        }
    }
}

int32_t SkinWindowBase::AccessibleIdOf(CControlUI& control) {
    // Ids are handed out lazily in rising order and never reused. ControlOfAccessibleId's gone
    // answer relies on this.
    if (control.GetAccessibleId() == 0) control.SetAccessibleId(m_NextAccessibleId++);
    return control.GetAccessibleId();
}

CControlUI* SkinWindowBase::ControlOfAccessibleId(int32_t id, bool* gone) const {
    CControlUI* found = nullptr;
    // Ids of zero and below match no control.
    if (id > 0) {
        ForEachControl([&](CControlUI& control) {
            if (!found && control.GetAccessibleId() == id) found = &control;
        });
    }
    // gone is set when the id was issued but no control in the tree carries it now.
    if (gone) *gone = !found && id > 0 && id < m_NextAccessibleId;
    return found;
}

bool SkinWindowBase::PostAccessibleAction(int32_t id) {
    // Returns false when there is no host or the id is unknown now. The control is checked again
    // when the message arrives.
    if (!m_Host || !ControlOfAccessibleId(id)) return false;
    m_Host->PostMessage(kWmAccessibleAction, static_cast<uintptr_t>(id), 0);
    return true;
}

void SkinWindowBase::AccessibleChanged(CControlUI* control, access::Change change) {
    if (!control || m_Destroying || !m_Host) return;
    // A change of children leads to a reorder of the window itself, even when the control is
    // hidden.
    if (change == access::Change::kChildren) {
        // What a reader sees of the window changed order (a page shown).
        RaiseAccessibleEvent(access::Event::kReorder, nullptr);
        return;
    }
    // Other changes are reported only for accessible controls that are on screen.
    if (!control->IsAccessible() || !control->IsVisibleOnScreen()) return;
    switch (change) {
        case access::Change::kText:
            // An edit field's text is its value; other controls are named by it.
            RaiseThrottled(control->GetAccessibleRole() == access::Role::kEditableText ? access::Event::kValueChange
                                                                                        : access::Event::kNameChange,
                           *control);
            break;
        case access::Change::kValue:
            // Text and value changes are throttled, while state changes go out at once.
            RaiseThrottled(access::Event::kValueChange, *control);
            break;
        case access::Change::kState:
            RaiseAccessibleEvent(access::Event::kStateChange, control);
            break;
        case access::Change::kChildren:
            break;
    }
}

void SkinWindowBase::RaiseAccessibleEvent(access::Event event, CControlUI* control) {
    if (!m_Host || m_Destroying) return;
    // A null control means the window itself; a control gets its id here if it has none yet.
    m_Host->AccessibleEvent(event, control ? AccessibleIdOf(*control) : access::kSelf);
}

void SkinWindowBase::RaiseThrottled(access::Event event, CControlUI& control) {
    const uint64_t key = ThrottleKey(event, AccessibleIdOf(control));

    // The host is not checked here; AccessibleChanged, the caller, has already returned without a
    // host. When the throttle accepts the key at this tick, the event goes out now.
    if (m_AccessThrottle.Offer(key, m_Host->TickCount())) {
        RaiseAccessibleEvent(event, &control);
        return;
    }
    // Otherwise the event waits in the throttle. One shared host timer is started, if none runs
    // yet, to flush it later.
    if (m_AccessTimerId == 0) {
        const uint32_t id = m_NextTimerId++;
        if (m_Host->StartTimer(id, kAccessibleChangeIntervalMs)) m_AccessTimerId = id;
    }
}

void SkinWindowBase::FlushThrottledEvents() {
    for (const uint64_t key : m_AccessThrottle.TakeDue(m_Host->TickCount())) {
        const auto event = static_cast<access::Event>(key >> 32);
        // The key splits back into event and id. The control is looked up again, and an event for
        // a control that has gone or is hidden is skipped.
        CControlUI* control = ControlOfAccessibleId(static_cast<int32_t>(key & 0xFFFFFFFFu));
        if (control && control->IsVisibleOnScreen()) RaiseAccessibleEvent(event, control);
    }
    // The timer runs while events wait.
    if (!m_AccessThrottle.NextDue(m_Host->TickCount()) && m_AccessTimerId != 0) {
        m_Host->StopTimer(m_AccessTimerId);
        m_AccessTimerId = 0;
    }
}

}  // namespace toolkit
