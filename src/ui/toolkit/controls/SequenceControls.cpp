#include "ui/toolkit/controls/SequenceControls.h"

#include "ui/toolkit/window/SkinWindowBase.h"

namespace toolkit {
namespace {

// One timer tick of either control: the frame becomes its background image.
void Step(CControlUI& control, SequenceAnimation& animation) {
    int frame = 0;
    const auto result = animation.Tick(frame);
    if (result == SequenceAnimation::TickResult::kShow || result == SequenceAnimation::TickResult::kShowAndStop) {
        // A frame that cannot be named or loaded leaves no image this tick.
        const auto path = FormatFramePath(animation.Format(), frame);
        control.SetBkImage(path ? std::wstring_view(*path) : std::wstring_view());
    }
    if (result == SequenceAnimation::TickResult::kStop || result == SequenceAnimation::TickResult::kShowAndStop) {
        if (control.GetManager()) control.GetManager()->KillControlTimer(&control, kSequenceTimerId);
    }
}

void Start(CControlUI& control, const SequenceAnimation& animation) {
    if (control.GetManager())
        control.GetManager()->SetControlTimer(&control, kSequenceTimerId, static_cast<uint32_t>(animation.Span()));
}

}  // namespace

CSequenceLabelUI::~CSequenceLabelUI() {
    if (m_Manager) m_Manager->KillControlTimer(this, kSequenceTimerId);
}

CControlUI* CSequenceLabelUI::GetInterface(std::wstring_view name) {
    return name == L"SequenceLabel" ? this : CLabelUI::GetInterface(name);
}

void CSequenceLabelUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (!m_Animation.SetAttribute(name, value)) CLabelUI::SetAttribute(name, value);
}

void CSequenceLabelUI::DoInit() {
    if (m_Animation.AutoStart()) Start(*this, m_Animation);
}

void CSequenceLabelUI::DoEvent(UiEvent& event) {
    CLabelUI::DoEvent(event);
    if (event.type == UiEventType::kTimer) Step(*this, m_Animation);
}

void CSequenceLabelUI::Restart() {
    m_Animation.Rewind();
    Start(*this, m_Animation);
}

CControlUI* CSequenceButtonUI::GetInterface(std::wstring_view name) {
    return name == L"SequenceButton" ? this : CButtonUI::GetInterface(name);
}

void CSequenceButtonUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (!m_Animation.SetAttribute(name, value)) CButtonUI::SetAttribute(name, value);
}

void CSequenceButtonUI::DoInit() {
    if (m_Animation.AutoStart()) Start(*this, m_Animation);
}

void CSequenceButtonUI::DoEvent(UiEvent& event) {
    CButtonUI::DoEvent(event);
    if (event.type == UiEventType::kTimer) Step(*this, m_Animation);
}

void CSequenceButtonUI::Restart() {
    m_Animation.Rewind();
    Start(*this, m_Animation);
}

}  // namespace toolkit
