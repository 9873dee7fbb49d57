// The main window's interface language: the language list, the texts it
// loads and the width of the labels that follow them.
#include "ui/windows/CMainWnd.h"

#include "ui/toolkit/controls/CComboUI.h"
#include "ui/toolkit/window/ControlOperations.h"
#include "ui/windows/Language.h"
#include "ui/windows/MainPages.h"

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
    // The language's face (the skin's own for simplified Chinese), before
    // the labels below are measured in it.
    ReloadFonts();
    MainPages::FitLanguageLabels(*this);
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
    // An installation without its settings file says nothing of its
    // language: the user's stays (rather than falling to English, which
    // would turn a Chinese user's installer English for an old
    // installation).
    if (!platform::PathExists(settings)) return;
    const std::wstring code = platform::ReadProfileString(L"Install", L"Language", Language::kFallbackLanguageCode,
                                                          settings, kLanguageValueChars);
    const int index = LoadLanguage(0, code);
    ReloadFonts();
    if (auto* combo = AsCombo(m_LanguageCombo)) combo->SelectItem(index, false);
}

std::wstring CMainWnd::GetSelectedLanguageCode() const {
    const auto* combo = AsCombo(m_LanguageCombo);
    if (!combo) return {};
    const std::wstring code = Language::CodeAt(combo->GetCurSel());
    return code.empty() ? std::wstring(Language::kFallbackLanguageCode) : code;
}
