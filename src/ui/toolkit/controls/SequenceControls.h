#pragma once
// The two animation controls: a label and a button whose background image
// is the current frame of a numbered image sequence, stepped by the
// control timer kSequenceTimerId every span milliseconds.
#include "ui/toolkit/controls/CButtonUI.h"
#include "ui/toolkit/controls/SequenceAnimation.h"

namespace toolkit {

class CSequenceLabelUI : public CLabelUI {
public:
    CSequenceLabelUI() : m_Animation(30, false) {}
    ~CSequenceLabelUI() override;

    std::wstring_view GetClass() const override { return L"SequenceLabel"; }
    CControlUI* GetInterface(std::wstring_view name) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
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
    void SetSequenceSpan(int span) { m_Animation.SetSpan(span); }

private:
    SequenceAnimation m_Animation;
};

class CSequenceButtonUI : public CButtonUI {
public:
    CSequenceButtonUI() : m_Animation(60, true) {}

    std::wstring_view GetClass() const override { return L"SequenceButton"; }
    CControlUI* GetInterface(std::wstring_view name) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    void DoInit() override;
    void DoEvent(UiEvent& event) override;

    void Restart();
    const SequenceAnimation& Animation() const { return m_Animation; }

private:
    SequenceAnimation m_Animation;
};

}  // namespace toolkit
