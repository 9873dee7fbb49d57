/*
 * Implements the progress bar. The value reaches the range 0 to 100 either from the skin or from
 * SetValue. Painting clips the fill image to the filled share of the bar's width.
 */
#include "ui/toolkit/controls/CProgressUI.h"

#include "ui/toolkit/controls/AttributeTable.h"
#include "ui/toolkit/paint/Canvas.h"
#include "ui/toolkit/skin/ImageValueForm.h"
#include "ui/toolkit/skin/ValueForms.h"

#include <algorithm>

namespace toolkit {

CControlUI* CProgressUI::GetInterface(std::wstring_view name) {
    return name == kInterface ? this : CLabelUI::GetInterface(name);
}

void CProgressUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    using namespace attributes;
    static constexpr Rule<CProgressUI> kRules[] = {
        {L"foreimage", ImageInto<&CProgressUI::m_ForeImage>},
        {L"value",
         [](CProgressUI& bar, std::wstring_view text) {
             // A value ParseInt rejects leaves the current value, and a number out of range is
             // clamped.
             if (const auto number = ParseInt(text)) bar.m_Value = std::clamp(*number, kMin, kMax);
         }},
    };
    if (!Apply(kRules, *this, name, value)) CLabelUI::SetAttribute(name, value);
}

void CProgressUI::SetValue(int value) {
    value = std::clamp(value, kMin, kMax);
    // An unchanged value causes no redraw and no reader notification.
    if (value == m_Value) return;
    m_Value = value;
    Invalidate();
    NotifyAccessible(access::Change::kValue);
}

// The value is shown as a percentage, for example 42 becomes "42%".
std::wstring CProgressUI::GetAccessibleValue() const { return std::to_wstring(m_Value) + L"%"; }


void CProgressUI::SetForeImage(std::wstring_view value) {
    m_ForeImage = ParseImageValue(value);
    Invalidate();
}

void CProgressUI::PaintStatusImage(Canvas& canvas) {
    // At the minimum there is no fill to draw.
    if (m_Value <= kMin) return;
    // The widening to 64 bits keeps width times value from overflowing, and the result rounds
    // down. For example, width 300 at value 42 gives 126 pixels.
    const int filled = static_cast<int>(static_cast<int64_t>(m_Pos.Width()) * (m_Value - kMin) / (kMax - kMin));
    canvas.Save();
    // The whole fill image is drawn over the bar but clipped, so the value reveals it from the
    // left rather than stretching it.
    canvas.IntersectClip(Rect{m_Pos.left, m_Pos.top, m_Pos.left + filled, m_Pos.bottom});
    DrawImage(canvas, m_ForeImage);
    canvas.Restore();
}

}  // namespace toolkit
