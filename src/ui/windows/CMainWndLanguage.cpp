// The main window's interface language: the language list, the texts it
// loads and the width of the labels that follow them.
#include "ui/windows/CMainWnd.h"

#include "ui/toolkit/controls/CComboUI.h"
#include "ui/toolkit/controls/CLabelUI.h"
#include "ui/toolkit/window/ControlOperations.h"
#include "ui/windows/Language.h"

#include "config/InstallerConfig.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/System.h"
#include "utils/Path.h"


namespace {

constexpr wchar_t kInstalledSettingsFile[] = L"config.ini";
constexpr uint32_t kLanguageValueChars = 260;

toolkit::CComboUI* AsCombo(toolkit::CControlUI* control) {
    return toolkit::As<toolkit::CComboUI>(control);
}

}  // namespace

void CMainWnd::ApplyLanguage(int index) {
    LoadLanguage(index, L"");
    if (Root()) Root()->Invalidate();
    NeedLayout();
    // The labels whose width follows their text in the new language.
    for (const wchar_t* name : {L"lbLanguage", L"lbInstallPath", L"backBtn"}) {
        toolkit::CControlUI* control = toolkit::LookupControl(*this, name);
        auto* label = toolkit::As<toolkit::CLabelUI>(control);
        if (!label) continue;
        const int width = TextWidth(*label, label->GetShownText()) + label->GetTextPadding().left;
        toolkit::FixControlWidth(label, width);
    }
    // The language chosen, whether or not the skin has texts for it.
    InstallerConfig::Instance().m_Language = Language::CodeAt(index).empty() ? 0 : index;
}

void CMainWnd::SelectInitialLanguage() {
    auto* combo = AsCombo(m_LanguageCombo);
    if (!combo) return;
    int index = InstallerConfig::Instance().m_Language;
    if (index == -1) index = Language::SystemLanguageIndex(platform::GetUserInterfaceLanguage());
    combo->SelectItem(index, false);
    ApplyLanguage(index);
}

void CMainWnd::ApplyInstalledLanguage(const std::wstring& folder) {
    const std::wstring settings = Utils::JoinPath(folder, kInstalledSettingsFile);
    std::wstring code;
    if (platform::PathExists(settings))
        code = platform::ReadProfileString(L"Install", L"Language", Language::kFallbackLanguageCode, settings,
                                           kLanguageValueChars);
    const int index = LoadLanguage(0, code);
    if (Root()) Root()->Invalidate();
    if (auto* combo = AsCombo(m_LanguageCombo)) combo->SelectItem(index, false);
}

std::wstring CMainWnd::GetSelectedLanguageCode() const {
    const auto* combo = AsCombo(m_LanguageCombo);
    if (!combo) return {};
    const std::wstring code = Language::CodeAt(combo->GetCurSel());
    return code.empty() ? std::wstring(Language::kFallbackLanguageCode) : code;
}
