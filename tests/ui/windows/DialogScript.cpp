/*
 * Drives the headless host's modal dialogs from a queue of planned answers. Construction installs
 * a responder that runs Respond for each modal dialog, and destruction removes it. Respond first
 * records what the dialog shows: its skin, label texts, owner state, accessibility data and a
 * rendering. It then takes the next planned step, runs that step's callback and gives the answer
 * by a click, a key or the system close command.
 */
#include "DialogScript.h"

#include "ui/toolkit/controls/CLabelUI.h"
#include "ui/toolkit/frame/CSkinFrame.h"
#include "ui/toolkit/window/ControlOperations.h"
#include "ui/toolkit/window/Messages.h"

#include <gtest/gtest.h>

namespace testsupport {

DialogScript::DialogScript() {
    // The responder holds this pointer, so the script must outlive every dialog shown while it is
    // installed.
    host::HeadlessHost::SetModalResponder([this](host::HeadlessHost& dialog) { Respond(dialog); });
}

DialogScript::~DialogScript() { host::HeadlessHost::SetModalResponder(nullptr); }

std::vector<std::wstring> DialogScript::ShownSkins() const {
    std::vector<std::wstring> skins;
    for (const ShownDialog& shown : m_Shown) skins.push_back(shown.skinFile);
    return skins;
}

void DialogScript::Respond(host::HeadlessHost& dialog) {
    auto* frame = dynamic_cast<toolkit::CSkinFrame*>(&dialog.Window());
    ShownDialog shown;
    // "?" marks a dialog whose window is not a skin frame.
    shown.skinFile = frame ? frame->GetSkinFile() : L"?";
    // What the user reads: the skin's "%{id}" texts in the chosen language.
    const auto shownText = [&dialog](const wchar_t* name) {
        const auto* label = toolkit::FindControl<toolkit::CLabelUI>(dialog.Window(), name);
        return label ? label->GetShownText() : std::wstring();
    };
    shown.text = shownText(L"textLbl");
    shown.caption = shownText(L"captionLbl");
    // False when the dialog has no owner, as well as when the owner is disabled.
    shown.ownerEnabled = dialog.Owner() && dialog.Owner()->IsEnabled();
    shown.role = dialog.Window().AccessibleWindowRole();
    shown.accessibleName = dialog.Window().AccessibleWindowName();
    shown.focus = dialog.Window().GetFocus() ? dialog.Window().GetFocus()->GetName() : L"";
    shown.events = dialog.AccessibleEvents();
    shown.picture = dialog.Render();
    // The dialog is recorded before it is answered, so the record and the picture show it as it
    // came up.
    m_Shown.push_back(shown);

    // With the plan empty, the default is the system close command, matching Plan's comment in the
    // header.
    Step step{DialogAnswer::kSystemClose, nullptr};
    if (!m_Plan.empty()) {
        step = std::move(m_Plan.front());
        m_Plan.pop_front();
    }
    // The callback runs while the dialog is still up, before any answer reaches it.
    if (step.before) step.before();
    const DialogAnswer answer = step.answer;
    switch (answer) {
        case DialogAnswer::kOk:
            EXPECT_TRUE(dialog.Click(L"okBtn")) << "no okBtn in " << testing::PrintToString(shown.skinFile);
            break;
        case DialogAnswer::kCancel:
            EXPECT_TRUE(dialog.Click(L"cancelBtn")) << "no cancelBtn in " << testing::PrintToString(shown.skinFile);
            break;
        case DialogAnswer::kCloseButton:
            EXPECT_TRUE(dialog.Click(L"closebtn")) << "no closebtn in " << testing::PrintToString(shown.skinFile);
            break;
        case DialogAnswer::kSystemClose:
            dialog.SendMessage(toolkit::kWmSysCommand, toolkit::kScClose, 0);
            break;
        case DialogAnswer::kSpace:
            dialog.PressKey(toolkit::kVkSpace);
            break;
        case DialogAnswer::kTabSpace:
            dialog.PressKey(toolkit::kVkTab);
            dialog.PressKey(toolkit::kVkSpace);
            break;
        case DialogAnswer::kEscapeThenSystemClose:
            dialog.PressKey(toolkit::kVkEscape);
            // Escape must leave the dialog open; the system close command that follows still ends
            // it.
            EXPECT_FALSE(dialog.Closed()) << "Escape closed " << testing::PrintToString(shown.skinFile);
            dialog.SendMessage(toolkit::kWmSysCommand, toolkit::kScClose, 0);
            break;


    }
}

}  // namespace testsupport
