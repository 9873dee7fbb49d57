#pragma once
// A horizontal progress bar, range 0 to 100: the background image is the
// track, the fill image ("foreimage") is drawn over the part of the bar
// that the value covers, from the left.
#include "ui/toolkit/controls/CLabelUI.h"

namespace toolkit {

class CProgressUI : public CLabelUI {
public:
    // The name GetInterface answers to for this class (As<T>, FindControl<T>).
    static constexpr std::wstring_view kInterface = L"Progress";
    static constexpr int kMin = 0;
    static constexpr int kMax = 100;

    std::wstring_view GetClass() const override { return L"Progress"; }
    CControlUI* GetInterface(std::wstring_view name) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

    int GetValue() const { return m_Value; }
    // Clamped to the range, then redrawn.
    void SetValue(int value);
    void SetForeImage(std::wstring_view value);
    const ImageValue& GetForeImage() const { return m_ForeImage; }

    // The value as a percentage ("42%"); read-only.
    std::wstring GetAccessibleValue() const override;
    uint32_t GetAccessibleStates() const override { return access::state::kReadOnly; }

protected:
    access::Role DefaultAccessibleRole() const override { return access::Role::kProgressBar; }

    void PaintStatusImage(Canvas& canvas) override;

private:
    int m_Value = 0;
    ImageValue m_ForeImage;
};

}  // namespace toolkit
