#pragma once
// The base of every control in a window's tree: name, geometry for the
// box layout, visibility, enabled state, background colour and image,
// border, and the attribute mechanism. It draws nothing but its
// background and border. Window thread only.
#include "ui/toolkit/access/Accessible.h"
#include "ui/toolkit/controls/UiEvent.h"
#include "ui/toolkit/geometry/Geometry.h"
#include "ui/toolkit/paint/ImageValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace toolkit {

class Canvas;
class IControlWindow;

class CControlUI {
public:
    // The name GetInterface answers to for this class (As<T>, FindControl<T>).
    static constexpr std::wstring_view kInterface = L"Control";
    CControlUI() = default;
    // Kills the control's timers and tells its window it is gone.
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    // The class name ("Control", "Label", "Button" …), which the caption
    // hit test and interface queries use.
    virtual std::wstring_view GetClass() const { return L"Control"; }
    // This control when name is its class or a base class's, otherwise null.
    virtual CControlUI* GetInterface(std::wstring_view name);

    // Applies one skin attribute; an attribute the control does not know is
    // ignored.
    virtual void SetAttribute(std::wstring_view name, std::wstring_view value);

    // Tree.
    CControlUI* GetParent() const { return m_Parent; }
    virtual int GetCount() const { return 0; }
    virtual CControlUI* GetItemAt(int) const { return nullptr; }
    // Gives the control (and its children) to a window; the builder calls it.
    virtual void SetManager(IControlWindow* manager, CControlUI* parent);
    IControlWindow* GetManager() const { return m_Manager; }
    // The step after the tree is built and attached.
    virtual void DoInit() {}

    const std::wstring& GetName() const { return m_Name; }
    void SetName(std::wstring name) { m_Name = std::move(name); }
    // The skin's "userdata" attribute: free text the window may read (the
    // progress label's own format); empty without one.
    const std::wstring& GetUserData() const { return m_UserData; }

    // Text (labels, buttons, check boxes, edit fields). Setting it redraws.
    virtual const std::wstring& GetText() const { return m_Text; }
    virtual void SetText(std::wstring text);

    // Geometry in skin pixels, read by the parent's layout; 0 = not fixed.
    int GetFixedWidth() const { return m_FixedWidth; }
    int GetFixedHeight() const { return m_FixedHeight; }
    // Changes the fixed width and lays the parent out again.
    void SetFixedWidth(int width);
    void SetFixedHeight(int height);
    const Rect& GetPadding() const { return m_Padding; }

    // Position in device pixels (client coordinates), set by the parent.
    const Rect& GetPos() const { return m_Pos; }
    virtual void SetPos(const Rect& rect);

    bool IsVisible() const { return m_Visible; }
    // Hidden controls take no layout space; hiding the focused control (or
    // its ancestor) moves the focus away.
    virtual void SetVisible(bool visible);
    // Visible itself and every ancestor.
    bool IsVisibleOnScreen() const;
    bool IsEnabled() const { return m_Enabled; }
    virtual void SetEnabled(bool enabled);
    bool IsFocused() const;
    // Whether Tab stops here (buttons, check boxes, edit fields).
    virtual bool IsFocusable() const { return false; }
    // Whether the mouse acts on it (hover, press, click).
    virtual bool WantsMouse() const { return false; }
    // Whether Escape goes to it while it has the focus (an open list
    // closes); otherwise Escape goes to the window.
    virtual bool TakesEscape() const { return false; }
    // The skin's "taborder": from 1 up, the control comes that early in the
    // Tab order; 0, the default, after those, in the order of the tree.
    int GetTabOrder() const { return m_TabOrder; }

    // What a screen reader is told of the control (access/Accessible.h).
    // The role is the skin's "accrole" if it has one, else the class's;
    // the name is the skin's "accname" (text references replaced; for a
    // control without a text, as an image button), else the class's (a
    // label's shown text). The window adds the states every control has
    // (focus, availability, visibility) to the class's own.
    access::Role GetAccessibleRole() const;
    // Whether a reader is shown the control at all: it has a role, and a
    // name if it is static text (a picture is not read).
    bool IsAccessible() const;

    virtual std::wstring GetAccessibleName() const;
    virtual std::wstring GetAccessibleValue() const { return {}; }
    virtual uint32_t GetAccessibleStates() const { return 0; }
    virtual access::Action GetAccessibleAction() const { return access::Action::kNone; }
    // The default action, by the path a click or key takes (notifications
    // and all); nothing when the control is disabled.
    virtual void DoAccessibleAction() {}
    // The id a reader knows the control by: given by the window, 0 until
    // then, never reused in that window.
    int32_t GetAccessibleId() const { return m_AccessibleId; }
    void SetAccessibleId(int32_t id) { m_AccessibleId = id; }

    void SetBkImage(std::wstring_view value);
    const ImageValue& GetBkImage() const { return m_BkImage; }
    uint32_t GetBkColor() const { return m_BkColor; }

    // Marks the control's rectangle for the next paint.
    void Invalidate();
    // Lays out the parent again (size or visibility changed).
    void NeedParentUpdate();

    // The topmost visible control at point (this or a descendant), or null.
    virtual CControlUI* FindControlAt(Point point);

    virtual void DoEvent(UiEvent& event);
    virtual void DoPaint(Canvas& canvas, const Rect& dirty);

protected:
    // The class's role, which "accrole" overrides.
    virtual access::Role DefaultAccessibleRole() const { return access::Role::kNone; }
    // Tells the window what changed, for a reader listening.
    void NotifyAccessible(access::Change change);

    virtual void PaintBkColor(Canvas& canvas);
    virtual void PaintBkImage(Canvas& canvas);
    virtual void PaintStatusImage(Canvas&) {}
    virtual void PaintText(Canvas&) {}
    virtual void PaintBorder(Canvas& canvas);
    // Draws an image value over the control; false when the image is missing.
    bool DrawImage(Canvas& canvas, const ImageValue& image, const Rect& rect);
    bool DrawImage(Canvas& canvas, const ImageValue& image) { return DrawImage(canvas, image, m_Pos); }
    Size BorderRound() const { return m_BorderRound; }

    IControlWindow* m_Manager = nullptr;
    CControlUI* m_Parent = nullptr;
    std::wstring m_Name;
    std::wstring m_Text;
    std::wstring m_UserData;
    Rect m_Pos;
    Rect m_Padding;
    int m_FixedWidth = 0;
    int m_FixedHeight = 0;
    bool m_Visible = true;
    bool m_Enabled = true;
    uint32_t m_BkColor = 0;
    ImageValue m_BkImage;
    int m_BorderSize = 0;
    uint32_t m_BorderColor = 0;
    Size m_BorderRound;
    int m_TabOrder = 0;
    std::wstring m_AccessibleName;
    std::optional<access::Role> m_AccessibleRole;
    int32_t m_AccessibleId = 0;
};

// The control as a T (a control class with its kInterface), or null when it
// is none or null. Keyed on the class's own constant, so a misspelt class
// does not compile where a misspelt string would give null.
template <typename T>
T* As(CControlUI* control) {
    return control ? static_cast<T*>(control->GetInterface(T::kInterface)) : nullptr;
}

// The control of that name in window (anything with FindControl(name)) as a
// T; null when there is none or it is another class.
template <typename T, typename Window>
T* FindControl(const Window& window, std::wstring_view name) {
    return As<T>(window.FindControl(name));
}

}  // namespace toolkit
