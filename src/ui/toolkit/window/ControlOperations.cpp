/*
 * Thin wrappers the installer's windows call on controls. Most of them check for a null control,
 * or use As to check for the control class they need, and then forward to the control or to the
 * window. A control of another class is treated like a missing one.
 */
#include "ui/toolkit/window/ControlOperations.h"

#include "ui/toolkit/controls/COptionUI.h"
#include "ui/toolkit/controls/CProgressUI.h"
#include "ui/toolkit/controls/Containers.h"
#include "ui/toolkit/window/SkinWindowBase.h"

namespace toolkit {

// An empty name finds nothing; otherwise this is the first control with that name in tree order.
CControlUI* LookupControl(const SkinWindowBase& window, std::wstring_view name) { return window.FindControl(name); }

std::wstring ControlName(const CControlUI* control) { return control ? control->GetName() : std::wstring(); }

std::wstring ReadControlText(const CControlUI* control) { return control ? control->GetText() : std::wstring(); }

void WriteControlText(CControlUI* control, std::wstring text) {
    if (control) control->SetText(std::move(text));
}

void ShowControl(CControlUI* control, bool show) {
    if (control) control->SetVisible(show);
}

void EnableControl(CControlUI* control, bool enable) {
    if (control) control->SetEnabled(enable);
}

void FocusControl(CControlUI* control) {
    // A control not yet attached to a window has no manager and takes no focus.
    if (control && control->GetManager()) control->GetManager()->SetFocus(control);
}

void FixControlWidth(CControlUI* control, int pixels) {
    if (control) control->SetFixedWidth(pixels);
}

bool IsChecked(const CControlUI* control) {
    // The const_cast is there only because As takes a non-const pointer; the control is only
    // queried.
    auto* option = As<COptionUI>(const_cast<CControlUI*>(control));
    return option && option->IsSelected();
}

bool ShowTabPage(CControlUI* tabLayout, int index, bool notify) {
    auto* tab = As<CTabLayoutUI>(tabLayout);
    return tab && tab->SelectItem(index, notify);
}

// A control that is not a progress bar is ignored, like a null one.
void SetProgressValue(CControlUI* progress, int value) {
    if (auto* bar = As<CProgressUI>(progress))
        bar->SetValue(value);
}

void SetProgressFillImage(CControlUI* progress, std::wstring_view image) {
    if (auto* bar = As<CProgressUI>(progress))
        bar->SetForeImage(image);
}

void SetBackgroundImage(CControlUI* control, std::wstring_view image) {
    if (control) control->SetBkImage(image);
}

bool SetControlTimer(SkinWindowBase& window, CControlUI* control, int id, uint32_t intervalMs) {
    // Gives false for a null control; otherwise it returns the window's answer.
    return control && window.SetControlTimer(control, id, intervalMs);
}

void KillControlTimer(SkinWindowBase& window, CControlUI* control, int id) {
    if (control) window.KillControlTimer(control, id);
}

// The window is a reference, so there is nothing to check; the call is always forwarded.
void SendNotification(SkinWindowBase& window, Notification record, bool async, bool allowRepeat) {
    window.SendNotification(std::move(record), async, allowRepeat);
}

void RedrawControl(CControlUI* control) {
    if (control) control->Invalidate();
}

}  // namespace toolkit
