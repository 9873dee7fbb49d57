#include "ui/toolkit/controls/CComboUI.h"

#include "ui/toolkit/controls/AttributeTable.h"
#include "ui/toolkit/controls/ControlWindow.h"
#include "ui/toolkit/paint/Canvas.h"
#include "ui/toolkit/skin/ValueForms.h"
#include "ui/toolkit/window/Messages.h"

namespace toolkit {
namespace {

// The arrow's box at the right end, and the arrow's half width in it.
constexpr int kArrowBoxWidth = 20;
constexpr int kArrowHalfWidth = 4;

}  // namespace

CControlUI* CComboUI::GetInterface(std::wstring_view name) {
    return name == kInterface ? this : CContainerUI::GetInterface(name);
}

void CComboUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    using namespace attributes;
    static constexpr Rule<CComboUI> kRules[] = {
        {L"selectedid", ReadInto<&CComboUI::m_CurSel, ParseInt>},
        {L"arrowcolor", ReadInto<&CComboUI::m_ArrowColor, ParseColor>},
    };
    if (!Apply(kRules, *this, name, value)) CContainerUI::SetAttribute(name, value);
}

CControlUI* CComboUI::FindControlAt(Point point) {
    return m_Visible && m_Pos.Contains(point) ? this : nullptr;
}

bool CComboUI::SelectItem(int index, bool takeFocus) {
    if (index < 0 || index >= GetCount()) return false;
    if (takeFocus && m_Manager) m_Manager->SetFocus(this);
    if (index == m_CurSel) return true;
    const int old = m_CurSel;
    m_CurSel = index;
    LayoutChildren(m_Pos);
    Invalidate();
    if (m_Manager) m_Manager->RaiseNotification(this, L"itemselect", index, old);
    return true;
}

void CComboUI::DoEvent(UiEvent& event) {
    const int count = GetCount();
    switch (event.type) {
        case UiEventType::kButtonUp:
            if (count > 0 && m_Pos.Contains(event.point)) SelectItem(m_CurSel + 1 < count ? m_CurSel + 1 : 0);
            break;
        case UiEventType::kKeyDown:
            if (event.key == kVkDown && m_CurSel + 1 < count) SelectItem(m_CurSel + 1);
            if (event.key == kVkUp && m_CurSel > 0) SelectItem(m_CurSel - 1);
            break;
        case UiEventType::kSetFocus:
        case UiEventType::kKillFocus:
            Invalidate();
            break;
        default:
            break;
    }
}

void CComboUI::LayoutChildren(const Rect& rect) {
    Rect box = rect;
    box.right -= Scaled(kArrowBoxWidth);
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* item = m_Items[static_cast<size_t>(i)].get();
        item->SetPos(i == m_CurSel ? box.Deflate(ScaledPadding(*item)) : Rect{});
    }
}

void CComboUI::PaintStatusImage(Canvas& canvas) {
    // A downward triangle, one row at a time, centred in the arrow's box.
    const int half = Scaled(kArrowHalfWidth);
    const int centreX = m_Pos.right - Scaled(kArrowBoxWidth) / 2;
    const int top = (m_Pos.top + m_Pos.bottom) / 2 - half / 2;
    for (int row = 0; row < half; ++row)
        canvas.FillRect(Rect{centreX - half + row, top + row, centreX + half - row, top + row + 1}, m_ArrowColor);
    if (m_Manager && m_Manager->ShowsFocusCues() && IsFocused()) canvas.DrawFocusRect(m_Pos.Deflate(Rect{2, 2, 2, 2}));
}

}  // namespace toolkit
