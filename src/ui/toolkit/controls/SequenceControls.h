#pragma once
// The two animation controls: a label and a button whose background image
// is the current frame of a numbered image sequence, stepped by the
// control timer kSequenceTimerId every span milliseconds.
#include "ui/toolkit/controls/CButtonUI.h"
#include "ui/toolkit/controls/SequenceAnimation.h"

namespace toolkit {

// The animation on top of a label or a button (Base).
template <typename Base>
class SequenceControl : public Base {
public:
    // A destroyed control's timers stop with it (CControlUI's destructor).
    SequenceControl(int span, bool round) : m_Animation(span, round) {}

    void SetAttribute(std::wstring_view name, std::wstring_view value) override {
        if (!m_Animation.SetAttribute(name, value)) Base::SetAttribute(name, value);
    }
    // Starts the timer when "autostart" asks for it.
    void DoInit() override;
    void DoEvent(UiEvent& event) override;

    // From frame 0 with the timer started anew.
    void Restart();

    const SequenceAnimation& Animation() const { return m_Animation; }
    const std::wstring& GetSequenceImage() const { return m_Animation.Format(); }
    void SetSequenceImage(std::wstring format) { m_Animation.SetFormat(std::move(format)); }
    int GetSequenceCount() const { return m_Animation.Count(); }
    void SetSequenceCount(int count) { m_Animation.SetCount(count); }
    int GetSequenceSpan() const { return m_Animation.Span(); }
    // The next start uses it; a running timer keeps its interval.
    void SetSequenceSpan(int span) { m_Animation.SetSpan(span); }

private:
    void StartTimer();

    SequenceAnimation m_Animation;
};

class CSequenceLabelUI : public SequenceControl<CLabelUI> {
public:
    // The name GetInterface answers to for this class (As<T>, FindControl<T>).
    static constexpr std::wstring_view kInterface = L"SequenceLabel";
    CSequenceLabelUI() : SequenceControl(30, false) {}
    std::wstring_view GetClass() const override { return L"SequenceLabel"; }
    CControlUI* GetInterface(std::wstring_view name) override;
};

class CSequenceButtonUI : public SequenceControl<CButtonUI> {
public:
    // The name GetInterface answers to for this class (As<T>, FindControl<T>).
    static constexpr std::wstring_view kInterface = L"SequenceButton";
    CSequenceButtonUI() : SequenceControl(60, true) {}
    std::wstring_view GetClass() const override { return L"SequenceButton"; }
    CControlUI* GetInterface(std::wstring_view name) override;
};

extern template class SequenceControl<CLabelUI>;
extern template class SequenceControl<CButtonUI>;

}  // namespace toolkit
