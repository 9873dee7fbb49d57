#pragma once
// A push button: state images and colours for normal, hot (mouse over),
// pushed and disabled; raises "click" when the mouse is released over it
// or Space is pressed while it has the focus.
#include "ui/toolkit/controls/CLabelUI.h"

namespace toolkit {

class CButtonUI : public CLabelUI {
public:
    // The name GetInterface answers to for this class (As<T>, FindControl<T>).
    static constexpr std::wstring_view kInterface = L"Button";
    CButtonUI();
    std::wstring_view GetClass() const override { return L"Button"; }
    CControlUI* GetInterface(std::wstring_view name) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

    bool IsFocusable() const override { return true; }
    bool WantsMouse() const override { return true; }
    bool IsHot() const { return m_Hot; }
    bool IsPushed() const { return m_Pushed; }

    void DoEvent(UiEvent& event) override;
    // What a click does: raises "click". Check boxes also toggle.
    virtual void Activate();
    // Press (a link: jump); the action is a click.
    access::Action GetAccessibleAction() const override;
    void DoAccessibleAction() override;

protected:
    access::Role DefaultAccessibleRole() const override { return access::Role::kPushButton; }
    void PaintBkColor(Canvas& canvas) override;
    void PaintStatusImage(Canvas& canvas) override;
    void PaintBorder(Canvas& canvas) override;
    uint32_t CurrentTextColor() const override;

    ImageValue m_NormalImage;
    ImageValue m_HotImage;
    ImageValue m_PushedImage;
    ImageValue m_DisabledImage;
    ImageValue m_FocusedImage;
    uint32_t m_HotTextColor = 0;
    uint32_t m_PushedTextColor = 0;
    uint32_t m_HotBkColor = 0;
    uint32_t m_PushedBkColor = 0;
    bool m_Hot = false;
    bool m_Pushed = false;      // the mouse went down here and is still down
    bool m_PointerIn = false;   // the mouse is over it (while pushed)
};

}  // namespace toolkit
