#pragma once
// The window logic every skinned window shares, on any host: it builds the
// control tree from the skin, lays it out and paints it, routes mouse and
// keys to controls (hover, press, click, focus, Tab order), runs control
// timers, delivers notifications (at once, or queued for the host to
// drain), answers the caption hit test and acts on the caption buttons.
// Window thread only.
#include "ui/toolkit/access/EventThrottle.h"
#include "ui/toolkit/controls/CControlUI.h"
#include "ui/toolkit/controls/ControlWindow.h"
#include "ui/toolkit/controls/Notification.h"
#include "ui/toolkit/paint/Fonts.h"
#include "ui/toolkit/paint/Image.h"
#include "ui/toolkit/skin/ControlRegistry.h"
#include "ui/toolkit/skin/SkinBuilder.h"
#include "ui/toolkit/window/WindowHost.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace toolkit {

class Canvas;

// The largest side of a window, in device pixels.
constexpr int kMaxWindowSide = 8192;
// The shortest time between two name or value events of one control: a
// reader hears a progress bar a few times a second, not with every block.
constexpr uint32_t kAccessibleChangeIntervalMs = 250;

class SkinWindowBase : public INotifyReceiver, public ISkinBuilderCallback, public IControlWindow {
public:
    SkinWindowBase();
    ~SkinWindowBase() override;
    SkinWindowBase(const SkinWindowBase&) = delete;
    SkinWindowBase& operator=(const SkinWindowBase&) = delete;

    // Set-up, before LoadSkin: the host (controls start their timers when
    // the skin is loaded), where images are read from, and the device scale
    // (the monitor's DPI over 96). SetScale may come again at any time (the
    // window moved to a monitor of another scale): fonts, art and layout
    // follow, and the whole window is repainted.
    void AttachHost(IWindowHost* host) { m_Host = host; }
    IWindowHost* Host() const { return m_Host; }
    void SetFileLoader(FileLoader loader);
    void SetScale(float scale);

    // Builds the tree from the skin file's bytes, attaches it, registers the
    // window as a notification receiver and initialises the controls.
    // False (error says why) when the skin does not build; the window then
    // has no tree.
    bool LoadSkin(const uint8_t* xml, size_t size, std::wstring* error = nullptr);

    // The skin's window attributes (size, caption, round corners …).
    const SkinDescription& Skin() const { return m_Skin; }
    // A root attribute the toolkit does not know ("showshadow" …), or nothing.
    std::optional<std::wstring> CustomAttribute(std::wstring_view name) const;
    // The skin's client size at the device scale, each side within
    // 0..kMaxWindowSide.
    Size InitialSize() const;

    CControlUI* Root() const { return m_Skin.root.get(); }
    // The control whose name equals name exactly, or null.
    CControlUI* FindControl(std::wstring_view name) const;
    // Visits every control of the tree, parents first.
    void ForEachControl(const std::function<void(CControlUI&)>& visit) const override;

    // IControlWindow: pop-ups, through the host.
    bool OpenPopup(IPopupContent& content, const Rect& rect) override;
    void InvalidatePopup() override;
    void ClosePopup() override;
    Rect PopupArea() const override;

    FontSet& Fonts() override { return *m_Fonts; }
    // The skin's fonts made again, in the interface's face (TextTable.h),
    // and the window laid out and drawn again with them.
    void ReloadFonts();
    ImageCache& Images() override { return *m_Images; }
    float Scale() const override { return m_Scale; }

    // Layout and painting. Resize lays the tree out in a client area of
    // size (device pixels); Paint draws the part dirty of it.
    void Resize(Size client);
    Size ClientSize() const { return m_Client; }
    void NeedLayout() override;
    // Lays the tree out now if it needs it (Paint does so too).
    void UpdateLayout();
    void Paint(Canvas& canvas, const Rect& dirty);
    void Invalidate(const Rect& rect) override;

    // Input from the host, in client coordinates.
    void OnMouseMove(Point point);
    void OnMouseDown(Point point);
    void OnMouseUp(Point point);
    void OnMouseLeave();
    // Tab and Shift+Tab move the focus; Escape goes to the focused control
    // only if it takes it (an open list), and otherwise does nothing (a
    // skinned window never closes on it); other keys go to the focused
    // control.
    void OnKeyDown(uint32_t key, bool shift);

    void OnChar(uint32_t character);

    CControlUI* GetFocus() const override { return m_Focus; }
    // Gives control the keyboard focus (null takes it away).
    void SetFocus(CControlUI* control) override;
    // Whether the focus is drawn: once the keyboard has moved it.
    bool ShowsFocusCues() const override { return m_FocusCues; }
    CControlUI* GetHot() const { return m_Hot; }
    // The controls Tab visits now (focusable, enabled, shown), in Tab order:
    // those with a "taborder" first, by it, then the rest in tree order.
    // within: only those inside it.
    std::vector<CControlUI*> TabOrder(const CControlUI* within = nullptr) const;
    // Puts controls (in tree order) in Tab order: those with a "taborder"
    // first, by it; the others keep their order.
    static void SortInTabOrder(std::vector<CControlUI*>& controls);

    // Gives the focus to the first control in Tab order inside within, or,
    // without one there, in the window (a page shown takes the focus to
    // its primary action); false when no control can take it: then the
    // window itself has it, and a reader is told so.

    bool FocusFirst(const CControlUI* within);

    // What a screen reader sees (access/AccessibleView.h reads the tree
    // through these). The id of control, given on first asking; the
    // control of an id, or null (gone: the id was given to a control that
    // is no longer there).
    int32_t AccessibleIdOf(CControlUI& control);
    CControlUI* ControlOfAccessibleId(int32_t id, bool* gone = nullptr) const;
    // The window's own role and name (empty: the host's title).
    virtual access::Role AccessibleWindowRole() const { return access::Role::kClient; }
    virtual std::wstring AccessibleWindowName() const { return {}; }
    // Runs the default action of the control of id later, from the
    // window's message processing: a reader's call returns at once even
    // when the action opens a modal dialog. False when id is no control.
    bool PostAccessibleAction(int32_t id);

    // Control timers: ticks reach the control (after a "timer"
    // notification) every interval ms until killed. Setting a running
    // timer again restarts its interval. A control that is not visible on
    // screen (itself or an ancestor hidden, as the pages of a tab layout
    // that are not shown) gets no ticks: its timers rest, without a host
    // timer, until it shows again, so that nothing hidden keeps the window
    // busy.
    bool SetControlTimer(CControlUI* control, int id, uint32_t intervalMs) override;
    void KillControlTimer(CControlUI* control, int id) override;
    void OnHostTimer(uint32_t hostId);

    // Notifications: receivers are called in the order they were added.
    void AddNotifier(INotifyReceiver* receiver);
    void RemoveNotifier(INotifyReceiver* receiver);
    // Stamps the record with the tick count and cursor and delivers it now,
    // or queues it (async) for DrainAsyncNotifications; an async record the
    // queue already holds (same type and sender) is not queued again unless
    // allowRepeat.
    void SendNotification(Notification record, bool async = false, bool allowRepeat = true);
    // A record of type from sender with its two values, sent as above.
    void RaiseNotification(CControlUI* sender, std::wstring type, int32_t wParam = 0, int32_t lParam = 0,
                           bool async = false) override;
    void DrainAsyncNotifications();

    // The hit test (a kHt… code) at a client point.
    int HitTest(Point point) const;

    // The base handling: "click" notifications go to OnControlClick.
    void OnNotification(Notification& notification) override;
    // "closebtn" closes with result 1; "minbtn", "maxbtn" and "restorebtn"
    // send the matching system command. Windows handle their own buttons
    // first and hand the others on.
    virtual void OnControlClick(CControlUI* sender);
    // No custom controls at this level.
    std::unique_ptr<CControlUI> CreateCustomControl(std::wstring_view) override { return nullptr; }

    // The window's own handling of a window message (Win32 numbers,
    // window/Messages.h) before the host's: messages posted by worker
    // threads, and the close request (kWmClose, wParam the result), which
    // the window may refuse or answer itself. True when it took the message;
    // the host then does nothing more with it.
    virtual bool HandleWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // A posted message that will never be handled: it was still queued
    // when the window went. The window frees what the message carries.
    virtual void DiscardWindowMessage(uint32_t, uintptr_t, intptr_t) {}

    // Posts a close request with result.
    void PostClose(int result);
    // Runs the window modally through the host; returns the close result
    // (-1 without a host).
    int RunModal();

    // IControlWindow: a control's life.
    void ControlGone(CControlUI* control) override;
    void ControlHidden(CControlUI* control) override;
    void ControlShown(CControlUI* control) override;
    void ControlDisabled(CControlUI* control) override;
    void AccessibleChanged(CControlUI* control, access::Change change) override;

private:
    struct ControlTimer {
        CControlUI* control;
        int id;
        uint32_t intervalMs;
        bool resting;  // no host timer while the control is hidden
    };
    // The skin's fonts made again at the current scale.
    void RebuildFonts();
    // Ends the host timers of control and the controls inside it.
    void RestTimersWithin(const CControlUI* control);
    // The control that takes the mouse at point: the topmost one that wants
    // it, if enabled; null otherwise.
    CControlUI* MouseTarget(Point point) const;
    void Deliver(CControlUI* control, UiEventType type, Point point = {}, uint32_t key = 0, bool shift = false);
    void MoveFocus(bool backwards);
    // Tells the host of event on control (exposed to a reader), or on the
    // window (null).
    void RaiseAccessibleEvent(access::Event event, CControlUI* control);
    // Name and value events go through the throttle; those that waited go
    // out on the flush timer.
    void RaiseThrottled(access::Event event, CControlUI& control);
    void FlushThrottledEvents();

    IWindowHost* m_Host = nullptr;
    float m_Scale = 1.0f;
    FileLoader m_Loader;
    std::unique_ptr<FontSet> m_Fonts;
    std::unique_ptr<ImageCache> m_Images;
    SkinDescription m_Skin;
    Size m_Client;
    bool m_NeedLayout = false;

    CControlUI* m_Focus = nullptr;
    CControlUI* m_Hot = nullptr;
    CControlUI* m_Captured = nullptr;
    bool m_FocusCues = false;

    std::map<uint32_t, ControlTimer> m_Timers;  // by host timer id
    uint32_t m_NextTimerId = 1;

    int32_t m_NextAccessibleId = 1;
    access::EventThrottle m_AccessThrottle{kAccessibleChangeIntervalMs};
    uint32_t m_AccessTimerId = 0;  // host timer of the waiting events, 0 while none runs

    std::vector<INotifyReceiver*> m_Notifiers;

    std::deque<Notification> m_AsyncQueue;
    bool m_Destroying = false;
};

}  // namespace toolkit
