#pragma once
// The operations the installer's windows perform on their controls. Every
// one accepts a missing control (null) and then does nothing, answers
// false or an empty text: a skin without a control leaves its uses out.
#include "ui/toolkit/controls/Notification.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace toolkit {

class CControlUI;
class SkinWindowBase;

CControlUI* LookupControl(const SkinWindowBase& window, std::wstring_view name);
std::wstring ControlName(const CControlUI* control);
std::wstring ReadControlText(const CControlUI* control);
// Replaces the text and redraws.
void WriteControlText(CControlUI* control, std::wstring text);
// A hidden control takes no layout space; hiding the focused one moves
// the focus away.
void ShowControl(CControlUI* control, bool show);
void EnableControl(CControlUI* control, bool enable);
void FocusControl(CControlUI* control);
// New fixed width (skin pixels), laid out again.
void FixControlWidth(CControlUI* control, int pixels);
// The selected state of a check box or option; false for other controls.
bool IsChecked(const CControlUI* control);
// index outside the pages: false; the current page: true and nothing
// else; otherwise the page is shown (see CTabLayoutUI::SelectItem).
bool ShowTabPage(CControlUI* tabLayout, int index, bool notify);
// Clamped to 0..100, redrawn.
void SetProgressValue(CControlUI* progress, int value);
void SetProgressFillImage(CControlUI* progress, std::wstring_view image);
void SetBackgroundImage(CControlUI* control, std::wstring_view image);
bool SetControlTimer(SkinWindowBase& window, CControlUI* control, int id, uint32_t intervalMs);
void KillControlTimer(SkinWindowBase& window, CControlUI* control, int id);
void SendNotification(SkinWindowBase& window, Notification record, bool async, bool allowRepeat);
void RedrawControl(CControlUI* control);

}  // namespace toolkit
