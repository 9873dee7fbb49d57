/*
 * Base of the controls: holds the skin attributes, the position, and the visible and enabled
 * states, and passes each change to the attached window manager as a repaint, a relayout, a shown,
 * hidden or disabled notice, or an accessibility change. DoPaint clips to m_Pos and runs a fixed
 * order of layers (background colour, background image, status image, text, border), so a subclass
 * changes one layer by overriding its step. DrawImage returns whether it drew anything, so
 * subclasses can chain state images until one draws. Most setters return early on an unchanged
 * value, so no repaint or notice is sent for nothing.
 */
#include "ui/toolkit/controls/CControlUI.h"

#include "ui/toolkit/controls/AttributeTable.h"
#include "ui/toolkit/controls/ControlWindow.h"
#include "ui/toolkit/paint/Canvas.h"
#include "ui/toolkit/paint/Image.h"
#include "ui/toolkit/skin/ImageValueForm.h"
#include "ui/toolkit/skin/TextTable.h"
#include "ui/toolkit/skin/ValueForms.h"

#include <algorithm>

namespace toolkit {

CControlUI::~CControlUI() {
    // Tells the attached manager the control is going while its members are still intact.
    if (m_Manager) m_Manager->ControlGone(this);
}

// The base answers only its own name; subclasses test theirs first and then call up the chain.
CControlUI* CControlUI::GetInterface(std::wstring_view name) { return name == kInterface ? this : nullptr; }

void CControlUI::SetManager(IControlWindow* manager, CControlUI* parent) {
    // Only sets the two pointers; nothing is repainted or laid out here.
    m_Manager = manager;
    m_Parent = parent;
}

void CControlUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    using namespace attributes;
    static constexpr Rule<CControlUI> kRules[] = {
        {L"name", TextInto<&CControlUI::m_Name>},
        {L"text", TextInto<&CControlUI::m_Text>},
        {L"userdata", TextInto<&CControlUI::m_UserData>},
        {L"width", LengthInto<&CControlUI::m_FixedWidth>},
        {L"height", LengthInto<&CControlUI::m_FixedHeight>},
        // Only the size counts: right - left and bottom - top, 0 = not fixed.
        {L"pos",
         [](CControlUI& control, std::wstring_view text) {
             // E.g. "0,0,100,30" fixes 100 by 30; a reversed rectangle gives a negative size,
             // which is held at 0, meaning not fixed.
             if (const auto pos = ParseRect(text)) {
                 control.m_FixedWidth = std::max(pos->Width(), 0);
                 control.m_FixedHeight = std::max(pos->Height(), 0);
             }
         }},
        {L"padding", ReadInto<&CControlUI::m_Padding, ParseRect>},
        {L"visible", FlagInto<&CControlUI::m_Visible>},
        {L"enabled", FlagInto<&CControlUI::m_Enabled>},
        {L"bkcolor", ReadInto<&CControlUI::m_BkColor, ParseColor>},
        {L"bkimage", ImageInto<&CControlUI::m_BkImage>},
        {L"bordersize", LengthInto<&CControlUI::m_BorderSize>},
        {L"bordercolor", ReadInto<&CControlUI::m_BorderColor, ParseColor>},
        {L"borderround", ReadInto<&CControlUI::m_BorderRound, ParseSize>},
        {L"taborder", [](CControlUI& control, std::wstring_view text) {
             // A negative or unreadable value keeps the current order.
             if (const auto order = ParseInt(text); order && *order >= 0) control.m_TabOrder = *order;
         }},
        {L"accname", TextInto<&CControlUI::m_AccessibleName>},
        {L"accrole", [](CControlUI& control, std::wstring_view text) {
             control.m_AccessibleRole = access::ParseRole(text);
         }},
    };
    // The end of the chain: an unknown name is ignored without notice.
    Apply(kRules, *this, name, value);
}

void CControlUI::SetText(std::wstring text) {
    if (text == m_Text) return;
    m_Text = std::move(text);
    Invalidate();
    NotifyAccessible(access::Change::kText);
}

// A role set by "accrole" takes precedence over the class's default.
access::Role CControlUI::GetAccessibleRole() const { return m_AccessibleRole.value_or(DefaultAccessibleRole()); }

bool CControlUI::IsAccessible() const {
    const access::Role role = GetAccessibleRole();
    if (role == access::Role::kNone) return false;
    // Static text with an empty name is left out of the accessible tree, as is any control with
    // role none.
    return role != access::Role::kStaticText || !GetAccessibleName().empty();
}

std::wstring CControlUI::GetAccessibleName() const { return ExpandTextReferences(m_AccessibleName); }


void CControlUI::NotifyAccessible(access::Change change) {
    if (m_Manager) m_Manager->AccessibleChanged(this, change);
}

void CControlUI::SetFixedWidth(int width) {
    // Clamped to kMaxSkinLength first, then a negative width is ignored.
    width = std::min(width, kMaxSkinLength);
    if (width < 0 || width == m_FixedWidth) return;
    m_FixedWidth = width;
    NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int height) {
    height = std::min(height, kMaxSkinLength);
    if (height < 0 || height == m_FixedHeight) return;
    m_FixedHeight = height;
    NeedParentUpdate();
}

void CControlUI::SetPos(const Rect& rect) {
    if (rect == m_Pos) return;
    // Invalidating before and after repaints both the area it leaves and the area it moves to.
    Invalidate();
    m_Pos = rect;
    Invalidate();
}

void CControlUI::SetVisible(bool visible) {
    if (visible == m_Visible) return;
    m_Visible = visible;
    if (m_Manager) {
        if (visible) {
            m_Manager->ControlShown(this);
        } else {
            m_Manager->ControlHidden(this);
        }
    }
    // Showing or hiding changes the parent's layout, so a relayout is requested.
    NeedParentUpdate();
}

bool CControlUI::IsVisibleOnScreen() const {
    // On screen only when the control and each of its ancestors are visible.
    for (const CControlUI* control = this; control; control = control->m_Parent) {
        if (!control->m_Visible) return false;
    }
    return true;
}

void CControlUI::SetEnabled(bool enabled) {
    if (enabled == m_Enabled) return;
    m_Enabled = enabled;
    // Only disabling is reported to the manager; enabling just repaints.
    if (!enabled && m_Manager) m_Manager->ControlDisabled(this);
    Invalidate();
}

bool CControlUI::IsFocused() const { return m_Manager && m_Manager->GetFocus() == this; }

void CControlUI::SetBkImage(std::wstring_view value) {
    m_BkImage = ParseImageValue(value);
    Invalidate();
}

void CControlUI::Invalidate() {
    // A hidden control paints nothing; showing or hiding it lays the
    // window out again, which repaints what it covers.
    if (m_Manager && !m_Pos.IsEmpty() && IsVisibleOnScreen()) m_Manager->Invalidate(m_Pos);
}

void CControlUI::NeedParentUpdate() {
    if (m_Manager) m_Manager->NeedLayout();
}

CControlUI* CControlUI::FindControlAt(Point point) {
    return m_Visible && m_Pos.Contains(point) ? this : nullptr;
}

void CControlUI::DoEvent(UiEvent&) {}

void CControlUI::DoPaint(Canvas& canvas, const Rect& dirty) {
    // Skips a control lying outside the dirty area; Save and Restore keep its clip from reaching
    // later controls.
    if (m_Pos.Intersect(dirty).IsEmpty()) return;
    canvas.Save();
    canvas.IntersectClip(m_Pos);
    PaintBkColor(canvas);
    PaintBkImage(canvas);
    PaintStatusImage(canvas);
    PaintText(canvas);
    PaintBorder(canvas);
    canvas.Restore();
}

void CControlUI::PaintBkColor(Canvas& canvas) {
    // A zero alpha byte means no background.
    if (m_BkColor >> 24 == 0) return;
    canvas.FillRoundRect(m_Pos, m_BkColor, Size{canvas.Scaled(m_BorderRound.cx), canvas.Scaled(m_BorderRound.cy)});
}

void CControlUI::PaintBkImage(Canvas& canvas) { DrawImage(canvas, m_BkImage); }

void CControlUI::PaintBorder(Canvas& canvas) {
    // Draws nothing without a positive width and a non-zero alpha.
    if (m_BorderSize <= 0 || m_BorderColor >> 24 == 0) return;
    canvas.DrawBorder(m_Pos, canvas.Scaled(m_BorderSize), m_BorderColor,
                      Size{canvas.Scaled(m_BorderRound.cx), canvas.Scaled(m_BorderRound.cy)});
}

bool CControlUI::DrawImage(Canvas& canvas, const ImageValue& image, const Rect& rect) {
    // False without a file or a manager, or when decoding fails; callers use false to fall back to
    // the next image.
    if (image.file.empty() || !m_Manager) return false;
    const auto decoded = m_Manager->Images().Get(image.file, image.mask);
    if (!decoded) return false;
    canvas.DrawImage(*decoded, rect, image);
    return true;
}

}  // namespace toolkit
