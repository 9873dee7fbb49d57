#pragma once
// The installer's questions and notices: one skinned modal dialog class
// whose skin decides its look and buttons, and ShowMessageBox, which shows
// one over an owner window and answers which button closed it. Window
// thread only.
#include "ui/toolkit/frame/CSkinFrame.h"

#include <cstdint>
#include <optional>
#include <string>

// The answers of a dialog.
constexpr int32_t kMessageBoxOk = 0;      // okBtn
constexpr int32_t kMessageBoxCancel = 1;  // cancelBtn, or closed without a click
constexpr int32_t kMessageBoxOther = 2;   // any other click (the close button)

class CMessageBoxWnd : public toolkit::CSkinFrame {
public:
    explicit CMessageBoxWnd(toolkit::SkinFrameParams params);
    ~CMessageBoxWnd() override;

    // The base set-up, then the four controls looked up (any may be
    // missing), and the first button in Tab order (the skin's primary
    // answer) takes the focus.
    void OnWindowInit() override;
    // okBtn answers 0 and cancelBtn 1, both closing the dialog; any other
    // click takes the base behaviour ("closebtn" closes) and answers 2.
    void OnControlClick(toolkit::CControlUI* sender) override;

    // A screen reader sees a dialog named by its caption, or an alert
    // when the skin's root says accrole="alert" (the failure notices).
    toolkit::access::Role AccessibleWindowRole() const override;
    std::wstring AccessibleWindowName() const override;

    // The caller's text and caption, where the skin has the labels.
    void SetMessageText(const std::wstring& text);
    void SetCaptionText(const std::wstring& caption);

    int32_t GetResult() const { return m_Result; }

private:
    int32_t m_Result = kMessageBoxCancel;
    toolkit::CControlUI* m_OkBtn = nullptr;
    toolkit::CControlUI* m_CancelBtn = nullptr;
    toolkit::CControlUI* m_TextLbl = nullptr;
    toolkit::CControlUI* m_CaptionLbl = nullptr;
};

// Shows the dialog of skinFile (looked up ignoring letter case) over owner,
// modally: the owner takes no input until the dialog has closed, however
// it closes. text and caption, when given, replace the skin's. Answers
// kMessageBoxOk, kMessageBoxCancel or kMessageBoxOther; kMessageBoxCancel
// when the dialog cannot be shown (an owner without a window).
int32_t ShowMessageBox(const std::wstring& skinFile, toolkit::SkinWindowBase& owner,
                       const std::optional<std::wstring>& text = std::nullopt,
                       const std::optional<std::wstring>& caption = std::nullopt);
