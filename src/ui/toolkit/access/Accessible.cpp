/*
 * Turns skin text into roles, and names default actions for a reader through a namer the program
 * may set. The namer lives in a function-local static, so SetActionNamer replaces it for every
 * later ActionName call.
 */
#include "ui/toolkit/access/Accessible.h"

#include <utility>

namespace toolkit::access {
namespace {

ActionNamer& Namer() {
    static ActionNamer namer;
    return namer;
}

// The toolkit's own names, for a program that sets none.
std::wstring EnglishName(Action action) {
    switch (action) {
        case Action::kPress:
            return L"Press";
        case Action::kCheck:
            return L"Check";
        case Action::kUncheck:
            return L"Uncheck";
        case Action::kOpen:
            return L"Open";
        case Action::kClose:
            return L"Close";
        case Action::kJump:
            return L"Jump";
        case Action::kNone:
            break;
    }
    return {};
}

}  // namespace

std::optional<Role> ParseRole(std::wstring_view text) {
    static constexpr std::pair<std::wstring_view, Role> kRoles[] = {
        {L"button", Role::kPushButton},   {L"checkbox", Role::kCheckBox}, {L"radio", Role::kRadioButton},
        {L"text", Role::kStaticText},     {L"edit", Role::kEditableText}, {L"progress", Role::kProgressBar},
        {L"combo", Role::kComboBox},      {L"link", Role::kLink},
    };
    for (const auto& [name, role] : kRoles) {
        // Matching is exact and case-sensitive, so "Button" gives nothing.
        if (name == text) return role;
    }
    return std::nullopt;
}

void SetActionNamer(ActionNamer namer) { Namer() = std::move(namer); }

std::wstring ActionName(Action action) {
    // kNone has no name, even when the program's namer would give one.
    if (action == Action::kNone) return {};
    if (Namer()) {
        std::wstring name = Namer()(action);
        // An empty answer falls back to the English name, as does having no namer at all.
        if (!name.empty()) return name;
    }
    return EnglishName(action);
}

}  // namespace toolkit::access
