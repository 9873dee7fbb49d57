#pragma once
// Answers the installer's dialogs on the headless host as a user would,
// one planned answer after another, and notes every dialog shown: its
// skin, its text and caption, and whether its owner took input meanwhile.
#include "ui/host/headless/HeadlessHost.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

enum class DialogAnswer {
    kOk,           // okBtn
    kCancel,       // cancelBtn
    kCloseButton,  // the dialog's "closebtn"
    kSystemClose,  // the system's close command: no click at all
    // The keyboard: Space on the control that has the focus when the
    // dialog comes up; Tab, then Space; Escape, which must leave the
    // dialog up, then the system's close command.
    kSpace,
    kTabSpace,
    kEscapeThenSystemClose,

};

struct ShownDialog {
    std::wstring skinFile;
    std::wstring text;     // textLbl's, empty without one
    std::wstring caption;  // captionLbl's, empty without one
    bool ownerEnabled = true;
    // What a screen reader is told: the window's role and name, the
    // control with the focus when it came up, and the events until then.
    toolkit::access::Role role = toolkit::access::Role::kNone;
    std::wstring accessibleName;
    std::wstring focus;
    std::vector<host::HeadlessHost::AccessibleEventRecord> events;

    // The dialog as drawn when it came up.
    toolkit::Bitmap picture;
};

class DialogScript {
public:
    // Installs itself as the headless modal responder until destroyed.
    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // The next dialog is answered so; without a planned answer, a dialog
    // is closed through the system command.
    // before runs first, while the dialog is up.
    void Plan(DialogAnswer answer, std::function<void()> before = nullptr) {
        m_Plan.push_back(Step{answer, std::move(before)});
    }
    const std::vector<ShownDialog>& Shown() const { return m_Shown; }
    std::vector<std::wstring> ShownSkins() const;
    bool AllPlannedUsed() const { return m_Plan.empty(); }

private:
    void Respond(host::HeadlessHost& dialog);

    struct Step {
        DialogAnswer answer;
        std::function<void()> before;
    };
    std::deque<Step> m_Plan;
    std::vector<ShownDialog> m_Shown;
};

}  // namespace testsupport
