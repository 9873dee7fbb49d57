/*
 * Implements the single-line edit field on top of the label. Every edit by the user goes through
 * Edit, which enforces the length limit, places the caret, redraws, and tells readers and the
 * window about a real change. DoEvent turns mouse and key events into caret moves and edits, then
 * always hands the event on to the label. PaintText works out the caret's pixel offset from the
 * font's pen positions and updates m_Scroll to keep the caret in view. CaretAt reads m_Scroll, so
 * a click is hit-tested against the scroll of the last paint.
 */
#include "ui/toolkit/controls/CEditUI.h"

#include "ui/toolkit/controls/AttributeTable.h"
#include "ui/toolkit/controls/ControlWindow.h"
#include "ui/toolkit/paint/Canvas.h"
#include "ui/toolkit/paint/Fonts.h"
#include "ui/toolkit/skin/ValueForms.h"
#include "ui/toolkit/window/Messages.h"

#include <algorithm>

namespace toolkit {

CControlUI* CEditUI::GetInterface(std::wstring_view name) {
    return name == kInterface ? this : CLabelUI::GetInterface(name);
}

void CEditUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    using namespace attributes;
    static constexpr Rule<CEditUI> kRules[] = {
        {L"normalimage", ImageInto<&CEditUI::m_NormalImage>},
        {L"hotimage", ImageInto<&CEditUI::m_HotImage>},
        {L"focusedimage", ImageInto<&CEditUI::m_FocusedImage>},
        {L"disabledimage", ImageInto<&CEditUI::m_DisabledImage>},
        {L"maxchar",
         [](CEditUI& edit, std::wstring_view text) {
             // A value ParseInt rejects leaves the limit as it was; any number is forced into 1 to
             // kEditMaxCharsCap, so 0 becomes 1.
             if (const auto chars = ParseInt(text)) edit.m_MaxChars = std::clamp(*chars, 1, kEditMaxCharsCap);
         }},
        {L"readonly", FlagInto<&CEditUI::m_ReadOnly>},
        {L"text", [](CEditUI& edit, std::wstring_view text) { edit.SetText(std::wstring(text)); }},
    };
    // Names not in this table go on to the label, and from there to the base control.
    if (!Apply(kRules, *this, name, value)) CLabelUI::SetAttribute(name, value);
}

void CEditUI::SetText(std::wstring text) {
    // The text is cut here and not in Edit, so a skin or program text that is too long is
    // shortened rather than dropped. This goes to the inherited SetText and raises no
    // "textchanged" from here.
    if (text.size() > static_cast<size_t>(m_MaxChars)) text.resize(static_cast<size_t>(m_MaxChars));
    m_Caret = text.size();
    CLabelUI::SetText(std::move(text));
}

void CEditUI::SetTextFromUser(std::wstring text) {
    // The text is cut first because Edit refuses any text over the limit, which would lose the
    // whole change.
    if (text.size() > static_cast<size_t>(m_MaxChars)) text.resize(static_cast<size_t>(m_MaxChars));
    const size_t caret = text.size();
    Edit(std::move(text), caret);
}

void CEditUI::Edit(std::wstring text, size_t caret) {
    // An edit that would exceed the limit is dropped whole, and the caret stays put. For example,
    // with a limit of 259 and 259 characters, typing a character builds 260 and nothing happens.
    if (text.size() > static_cast<size_t>(m_MaxChars)) return;
    // The comparison must happen before the move, which empties text.
    const bool changed = text != m_Text;
    m_Text = std::move(text);
    m_Caret = std::min(caret, m_Text.size());
    // The redraw happens even when the text is unchanged, because the caret may have moved.
    Invalidate();
    if (changed) NotifyAccessible(access::Change::kText);
    if (changed && m_Manager) m_Manager->RaiseNotification(this, L"textchanged");

}

// Returns the character boundary nearest to x. Each pen value is taken as the right edge of that
// character, and x is compared against the midpoint of each character. For example, with pens
// {8,16,24} and the text starting at 100, x=111 gives 11. That is not below 4, but is below 12, so
// the result is 1. Without a window there is no font, so the caret goes to the end.
size_t CEditUI::CaretAt(int x) const {
    if (!m_Manager) return m_Text.size();
    const Font& font = m_Manager->Fonts().Get(m_Font);
    const std::vector<int> pens = font.PenPositions(m_Text);
    // This must match where PaintText draws the text: the padding is scaled to device pixels, and
    // the current scroll is subtracted.
    const int left = m_Pos.left + ScaleLength(m_TextPadding.left, m_Manager->Scale()) - m_Scroll;
    int previous = 0;
    for (size_t i = 0; i < pens.size(); ++i) {
        if (x - left < (previous + pens[i]) / 2) return i;
        previous = pens[i];
    }
    // A point past the last midpoint puts the caret after the last character.
    return m_Text.size();
}

void CEditUI::DoEvent(UiEvent& event) {
    switch (event.type) {
        case UiEventType::kMouseEnter:
        case UiEventType::kMouseLeave:
            // m_Hot only selects the hover image in PaintStatusImage.
            m_Hot = event.type == UiEventType::kMouseEnter;
            Invalidate();
            break;
        case UiEventType::kButtonDown:
            // The caret moves on a press, not on release.
            m_Caret = CaretAt(event.point.x);
            Invalidate();
            break;
        case UiEventType::kSetFocus:
        case UiEventType::kKillFocus:
            Invalidate();
            break;
        // Caret keys work even when the field is read-only, and only Delete edits. Any key causes
        // a redraw, including one that is not handled.
        case UiEventType::kKeyDown:
            switch (event.key) {
                case kVkLeft:
                    if (m_Caret > 0) --m_Caret;
                    break;
                case kVkRight:
                    if (m_Caret < m_Text.size()) ++m_Caret;
                    break;
                case kVkHome:
                    m_Caret = 0;
                    break;
                case kVkEnd:
                    m_Caret = m_Text.size();
                    break;
                case kVkDelete:
                    if (!m_ReadOnly && m_Caret < m_Text.size()) {
                        std::wstring text = m_Text;
                        // Delete removes the character after the caret, so the caret index stays
                        // the same.
                        text.erase(m_Caret, 1);
                        Edit(std::move(text), m_Caret);
                    }
                    break;
                default:
                    break;
            }
            Invalidate();
            break;
        case UiEventType::kChar:
            // A read-only field ignores every typed character, Backspace included.
            if (m_ReadOnly) break;
            if (event.key == kVkBack) {
                if (m_Caret > 0) {
                    std::wstring text = m_Text;
                    // Backspace removes the character before the caret and moves the caret back by
                    // one.
                    text.erase(m_Caret - 1, 1);
                    Edit(std::move(text), m_Caret - 1);
                }
            } else if (event.key >= 0x20 && event.key != 0x7F) {
                std::wstring text = m_Text;
                text.insert(m_Caret, 1, static_cast<wchar_t>(event.key));
                // The caret moves past the inserted character. If Edit refuses the text for
                // length, both the text and the caret are left unchanged.
                Edit(std::move(text), m_Caret + 1);
            }
            break;
        default:
            break;
    }
    CLabelUI::DoEvent(event);
}

void CEditUI::PaintStatusImage(Canvas& canvas) {
    // The images are tried in order: disabled, focused, hot, then normal. A state whose image is
    // missing falls through to the next one, because DrawImage returns false.
    if (!m_Enabled && DrawImage(canvas, m_DisabledImage)) return;
    if (IsFocused() && DrawImage(canvas, m_FocusedImage)) return;
    if (m_Hot && DrawImage(canvas, m_HotImage)) return;
    DrawImage(canvas, m_NormalImage);
}

void CEditUI::PaintText(Canvas& canvas) {
    if (!m_Manager) return;
    const Font& font = m_Manager->Fonts().Get(m_Font);
    const Rect area = TextRect(canvas);
    const std::vector<int> pens = font.PenPositions(m_Text);
    // This is the caret's offset from the start of the text: 0 at the start, otherwise the right
    // edge of the character before it. The min guards against a caret past the pen list.
    const int caretX = m_Caret == 0 || pens.empty() ? 0 : pens[std::min(m_Caret, pens.size()) - 1];
    // Keep the caret inside the field: scroll the text under it.
    if (caretX - m_Scroll > area.Width() - 1) m_Scroll = caretX - area.Width() + 1;
    // Example: in a field 100 wide, with caretX 250 and scroll 0, 250 > 99 sets the scroll to 151,
    // so the caret shows at the right edge. After Home, caretX 0 < 151 brings the scroll back to
    // 0.
    if (caretX < m_Scroll) m_Scroll = caretX;
    if (m_Scroll < 0) m_Scroll = 0;

    // Save and Restore keep the clip to the text area from affecting later painting.
    canvas.Save();
    canvas.IntersectClip(area);
    const auto& metrics = font.Metrics();
    // The line is at least ascent plus descent tall, even if the font reports a smaller line
    // height.
    const int lineHeight = std::max(metrics.lineHeight, metrics.ascent + metrics.descent);
    const int top = area.top + (area.Height() - lineHeight) / 2;
    // Any extra leading is split evenly above and below the glyphs, and the baseline then sits one
    // ascent lower.
    const int baseline = top + (lineHeight - metrics.ascent - metrics.descent) / 2 + metrics.ascent;
    if (!m_Text.empty()) {
        const platform::CoverageMask& mask = font.Render(m_Text);
        // The mask's offsets are relative to the pen origin and baseline, and are shifted left by
        // the scroll like the caret.
        canvas.FillCoverage(mask.alpha.data(), mask.width, mask.height, area.left - m_Scroll + mask.left,
                            baseline + mask.top, CurrentTextColor());
    }
    // The caret shows only while the field is focused and enabled, read-only or not. It is one
    // scaled pixel wide and a line tall.
    if (IsFocused() && m_Enabled) {
        const int x = area.left - m_Scroll + caretX;
        canvas.FillRect(Rect{x, top, x + canvas.Scaled(1), top + lineHeight}, CurrentTextColor());
    }
    canvas.Restore();
}

}  // namespace toolkit
