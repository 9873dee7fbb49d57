#include "ui/windows/WindowTexts.h"

#include "ui/windows/Language.h"

namespace WindowTexts {

std::wstring FromLanguage(const Text& text) { return GetInterfaceText(text.id).value_or(std::wstring()); }

std::wstring Get(const Text& text) {
    std::wstring shown = FromLanguage(text);
    return shown.empty() ? std::wstring(text.builtIn) : shown;
}

}  // namespace WindowTexts
