#pragma once
// A text label: one line by default, wrapped with "multiline"; text
// references ("%{n}") are replaced when the text is drawn or measured.
#include "ui/toolkit/controls/CControlUI.h"
#include "ui/toolkit/paint/TextDraw.h"

namespace toolkit {

class CLabelUI : public CControlUI {
public:
    // The name GetInterface answers to for this class (As<T>, FindControl<T>).
    static constexpr std::wstring_view kInterface = L"Label";
    std::wstring_view GetClass() const override { return L"Label"; }
    CControlUI* GetInterface(std::wstring_view name) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

    int GetFont() const { return m_Font; }
    uint32_t GetTextColor() const { return m_TextColor; }
    const TextFormat& GetTextFormat() const { return m_Format; }
    const Rect& GetTextPadding() const { return m_TextPadding; }
    // The text as drawn: references replaced.
    std::wstring GetShownText() const;
    // The size the shown text takes in the label's font (device pixels).
    Size MeasureShownText() const;
    // The skin's "accname", else the shown text.
    std::wstring GetAccessibleName() const override;

protected:
    access::Role DefaultAccessibleRole() const override { return access::Role::kStaticText; }
    void PaintText(Canvas& canvas) override;
    // The text colour for the current state.
    virtual uint32_t CurrentTextColor() const;
    Rect TextRect(const Canvas& canvas) const;

    int m_Font = -1;
    uint32_t m_TextColor = 0xFF000000;
    uint32_t m_DisabledTextColor = 0;
    TextFormat m_Format;
    Rect m_TextPadding;
};

// The "Text" element: a label by another class name.
class CTextUI : public CLabelUI {
public:
    // The name GetInterface answers to for this class (As<T>, FindControl<T>).
    static constexpr std::wstring_view kInterface = L"Text";
    std::wstring_view GetClass() const override { return L"Text"; }
    CControlUI* GetInterface(std::wstring_view name) override;
};

}  // namespace toolkit
