/*
 * Handles the button's mouse, keyboard and focus events to keep three flags (hot, pushed,
 * pointer-in) and repaints whenever one of them changes; the paint overrides read those flags to
 * pick the background colour, the state image and the text colour. Pushed stays set from
 * button-down until button-up, while pointer-in follows the mouse across the bounds, so a press
 * dragged off the button shows it unpressed and a release there does not activate it. Activate
 * raises "click" through the manager, and only while the button is enabled. Every event then also
 * goes to the label base.
 */
#include "ui/toolkit/controls/CButtonUI.h"

#include "ui/toolkit/controls/AttributeTable.h"
#include "ui/toolkit/controls/ControlWindow.h"
#include "ui/toolkit/paint/Canvas.h"
#include "ui/toolkit/skin/ValueForms.h"
#include "ui/toolkit/window/Messages.h"

namespace toolkit {
namespace {

// The focus mark sits this far inside the control, drawn once the keyboard
// has been used, as Windows shows focus.
constexpr int kFocusRingInset = 3;

}  // namespace

// Centred text is the button's default, set before any skin attribute is applied.
CButtonUI::CButtonUI() { m_Format.align = HAlign::kCenter; }

CControlUI* CButtonUI::GetInterface(std::wstring_view name) {
    return name == kInterface ? this : CLabelUI::GetInterface(name);
}

void CButtonUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    using namespace attributes;
    static constexpr Rule<CButtonUI> kRules[] = {
        {L"normalimage", ImageInto<&CButtonUI::m_NormalImage>},
        {L"hotimage", ImageInto<&CButtonUI::m_HotImage>},
        {L"pushedimage", ImageInto<&CButtonUI::m_PushedImage>},
        {L"disabledimage", ImageInto<&CButtonUI::m_DisabledImage>},
        {L"focusedimage", ImageInto<&CButtonUI::m_FocusedImage>},
        {L"hottextcolor", ReadInto<&CButtonUI::m_HotTextColor, ParseColor>},
        {L"pushedtextcolor", ReadInto<&CButtonUI::m_PushedTextColor, ParseColor>},
        {L"hotbkcolor", ReadInto<&CButtonUI::m_HotBkColor, ParseColor>},
        {L"pushedbkcolor", ReadInto<&CButtonUI::m_PushedBkColor, ParseColor>},
    };
    // Names missing from this table fall through to the label and control tables, so those
    // attributes work on buttons too; a name listed here takes precedence over the same name
    // further up.
    if (!Apply(kRules, *this, name, value)) CLabelUI::SetAttribute(name, value);
}

void CButtonUI::DoEvent(UiEvent& event) {
    switch (event.type) {
        case UiEventType::kMouseEnter:
            m_Hot = true;
            Invalidate();
            break;
        case UiEventType::kMouseLeave:
            m_Hot = false;
            Invalidate();
            break;
        case UiEventType::kButtonDown:
            m_Pushed = true;
            m_PointerIn = true;
            Invalidate();
            break;
        case UiEventType::kMouseMove:
            // Flips only when the mouse crosses the edge while pushed, so moves that stay on one
            // side cause no repaint; e.g. pushed and inside, then a move outside makes Contains
            // false, which differs from true, so pointer-in becomes false.
            if (m_Pushed && m_PointerIn != m_Pos.Contains(event.point)) {
                m_PointerIn = !m_PointerIn;
                Invalidate();
            }
            break;
        case UiEventType::kButtonUp:
            if (m_Pushed) {
                m_Pushed = false;
                Invalidate();
                // A release with nothing pushed here does nothing, and a press that ends outside
                // the bounds is dropped without a click.
                if (m_Pos.Contains(event.point)) Activate();
            }
            break;
        case UiEventType::kKeyDown:
            // Space clicks on key-down without setting pushed, so it never shows the pushed look.
            if (event.key == kVkSpace) Activate();
            break;
        // The focused image and the focus ring both depend on IsFocused, so either change of focus
        // repaints.
        case UiEventType::kSetFocus:
        case UiEventType::kKillFocus:
            Invalidate();
            break;
        default:
            break;
    }
    CLabelUI::DoEvent(event);
}

void CButtonUI::Activate() {
    if (m_Manager && m_Enabled) m_Manager->RaiseNotification(this, L"click");
}

void CButtonUI::PaintBkColor(Canvas& canvas) {
    uint32_t color = m_BkColor;
    // A colour of zero counts as unset, so each state falls back: pushed with the pointer in, then
    // hot, then the plain background colour.
    if (m_Enabled && m_Pushed && m_PointerIn && m_PushedBkColor) {
        color = m_PushedBkColor;
    } else if (m_Enabled && m_Hot && m_HotBkColor) {
        color = m_HotBkColor;
    }
    // A zero alpha byte, e.g. 0x00FFFFFF, paints nothing.
    if (color >> 24 == 0) return;
    canvas.FillRoundRect(m_Pos, color, Size{canvas.Scaled(m_BorderRound.cx), canvas.Scaled(m_BorderRound.cy)});
}

void CButtonUI::PaintStatusImage(Canvas& canvas) {
    if (!m_Enabled) {
        // Without a disabled image a disabled button shows none.
        DrawImage(canvas, m_DisabledImage);
        return;
    }
    // DrawImage is false when there is no file or it cannot be decoded, so each state falls
    // through to the next; pushed with the pointer in also uses the hot image when there is no
    // pushed image.
    if (m_Pushed && m_PointerIn && DrawImage(canvas, m_PushedImage)) return;
    if ((m_Hot || (m_Pushed && m_PointerIn)) && DrawImage(canvas, m_HotImage)) return;
    if (IsFocused() && DrawImage(canvas, m_FocusedImage)) return;
    DrawImage(canvas, m_NormalImage);
}

void CButtonUI::PaintBorder(Canvas& canvas) {
    CLabelUI::PaintBorder(canvas);
    if (IsFocused() && m_Manager && m_Manager->ShowsFocusCues()) {
        const int inset = canvas.Scaled(kFocusRingInset);
        canvas.DrawFocusRect(m_Pos.Deflate(Rect{inset, inset, inset, inset}));
    }
}

uint32_t CButtonUI::CurrentTextColor() const {
    if (!m_Enabled) return CLabelUI::CurrentTextColor();
    if (m_Pushed && m_PointerIn && m_PushedTextColor) return m_PushedTextColor;
    if (m_Hot && m_HotTextColor) return m_HotTextColor;
    return m_TextColor;
}

access::Action CButtonUI::GetAccessibleAction() const {
    // An "accrole" of link turns the accessible action into jump.
    return GetAccessibleRole() == access::Role::kLink ? access::Action::kJump : access::Action::kPress;
}

void CButtonUI::DoAccessibleAction() {
    if (m_Enabled) Activate();
}

}  // namespace toolkit
