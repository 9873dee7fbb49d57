/*
 * Looks up a Text's id in the interface text table and falls back to its built-in text; ActionName
 * maps each toolkit action to one such Text.
 */
#include "ui/windows/WindowTexts.h"

#include "ui/windows/Language.h"

namespace WindowTexts {

std::wstring FromLanguage(const Text& text) { return GetInterfaceText(text.id).value_or(std::wstring()); }

std::wstring Get(const Text& text) {
    std::wstring shown = FromLanguage(text);
    // An empty language entry counts as missing, so the built-in text shows instead.
    return shown.empty() ? std::wstring(text.builtIn) : shown;
}

std::wstring ActionName(toolkit::access::Action action) {
    using toolkit::access::Action;
    switch (action) {
        case Action::kPress:
            return Get(kActionPress);
        case Action::kCheck:
            return Get(kActionCheck);
        case Action::kUncheck:
            return Get(kActionUncheck);
        case Action::kOpen:
            return Get(kActionOpen);
        case Action::kClose:
            return Get(kActionClose);
        case Action::kJump:
            return Get(kActionJump);
        case Action::kNone:
            break;
    }
    // kNone reaches here and yields an empty name.
    return {};
}


}  // namespace WindowTexts
