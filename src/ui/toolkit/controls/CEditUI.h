#pragma once
// A single-line text field: takes typed characters at a caret, which the
// arrow keys, Home, End, Backspace and Delete move and edit; a click puts
// the caret at the nearest character boundary. Raises "textchanged" when
// the user changes the text. Hosts with a native field may show one over
// it while it has the focus.
#include "ui/toolkit/controls/CLabelUI.h"

namespace toolkit {

// The default and largest length of the text: a folder path.
constexpr int kDefaultEditMaxChars = 259;
constexpr int kEditMaxCharsCap = 32767;

class CEditUI : public CLabelUI {
public:
    // The name GetInterface answers to for this class (As<T>, FindControl<T>).
    static constexpr std::wstring_view kInterface = L"Edit";
    std::wstring_view GetClass() const override { return L"Edit"; }
    CControlUI* GetInterface(std::wstring_view name) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

    bool IsFocusable() const override { return true; }
    bool WantsMouse() const override { return true; }
    // Replaces the text (cut to the length limit) and puts the caret at its end.
    void SetText(std::wstring text) override;
    // The text as the user changed it elsewhere (a native field shown over
    // this one): replaced as typed text is, raising "textchanged" when it
    // differs. Text beyond the length limit is cut to it.
    void SetTextFromUser(std::wstring text);
    size_t GetCaret() const { return m_Caret; }
    int GetMaxChars() const { return m_MaxChars; }

    // Its text is its value; its name comes from the skin ("accname").
    std::wstring GetAccessibleName() const override { return CControlUI::GetAccessibleName(); }
    std::wstring GetAccessibleValue() const override { return m_Text; }
    uint32_t GetAccessibleStates() const override { return m_ReadOnly ? access::state::kReadOnly : 0; }

    void DoEvent(UiEvent& event) override;

protected:
    access::Role DefaultAccessibleRole() const override { return access::Role::kEditableText; }

    void PaintStatusImage(Canvas& canvas) override;
    void PaintText(Canvas& canvas) override;

private:
    void Edit(std::wstring text, size_t caret);
    size_t CaretAt(int x) const;

    ImageValue m_NormalImage;
    ImageValue m_HotImage;
    ImageValue m_FocusedImage;
    ImageValue m_DisabledImage;
    int m_MaxChars = kDefaultEditMaxChars;
    bool m_ReadOnly = false;
    bool m_Hot = false;
    size_t m_Caret = 0;
    int m_Scroll = 0;  // pixels of the text scrolled out on the left
};

}  // namespace toolkit
