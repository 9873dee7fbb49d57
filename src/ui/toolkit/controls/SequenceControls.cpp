/*
 * Template bodies for the label and button animations. DoInit starts the timer when autostart is
 * set, Restart rewinds and starts it anew, and each timer event asks the SequenceAnimation for a
 * frame, sets that frame's path as the background image and kills the timer when the sequence
 * ends.
 */
#include "ui/toolkit/controls/SequenceControls.h"

#include "ui/toolkit/controls/ControlWindow.h"

namespace toolkit {

template <typename Base>
void SequenceControl<Base>::StartTimer() {
    // Without a window no timer starts; the interval is the span at this moment.
    if (this->m_Manager)
        this->m_Manager->SetControlTimer(this, kSequenceTimerId, static_cast<uint32_t>(m_Animation.Span()));
}

template <typename Base>
void SequenceControl<Base>::DoInit() {
    Base::DoInit();
    if (m_Animation.AutoStart()) StartTimer();
}

template <typename Base>
void SequenceControl<Base>::Restart() {
    m_Animation.Rewind();
    StartTimer();
}

template <typename Base>
void SequenceControl<Base>::DoEvent(UiEvent& event) {
    // The base control sees every event first, and only timer events go on to step the animation.
    Base::DoEvent(event);
    if (event.type != UiEventType::kTimer) return;
    int frame = 0;
    const auto result = m_Animation.Tick(frame);
    using Result = SequenceAnimation::TickResult;
    if (result == Result::kShow || result == Result::kShowAndStop) {
        // A frame that cannot be named or loaded leaves no image this tick.
        const auto path = FormatFramePath(m_Animation.Format(), frame);
        // An empty view clears the background image.
        this->SetBkImage(path ? std::wstring_view(*path) : std::wstring_view());
    }
    if ((result == Result::kStop || result == Result::kShowAndStop) && this->m_Manager)
        this->m_Manager->KillControlTimer(this, kSequenceTimerId);
}

// These instantiations pair with the extern template declarations in the header.
template class SequenceControl<CLabelUI>;
template class SequenceControl<CButtonUI>;

CControlUI* CSequenceLabelUI::GetInterface(std::wstring_view name) {
    return name == kInterface ? this : CLabelUI::GetInterface(name);
}

CControlUI* CSequenceButtonUI::GetInterface(std::wstring_view name) {
    return name == kInterface ? this : CButtonUI::GetInterface(name);
}

}  // namespace toolkit
