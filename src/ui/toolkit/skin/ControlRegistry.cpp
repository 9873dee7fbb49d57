/*
 * Maps skin element names to factories for the built-in controls in a table built on first use,
 * and separately recognises the two animation controls by name, ignoring letter case. Both lookups
 * return null for an unknown name, which leaves the caller to try something else.
 */
#include "ui/toolkit/skin/ControlRegistry.h"

#include "ui/toolkit/controls/CButtonUI.h"
#include "ui/toolkit/controls/CComboUI.h"
#include "ui/toolkit/controls/CEditUI.h"
#include "ui/toolkit/controls/COptionUI.h"
#include "ui/toolkit/controls/CProgressUI.h"
#include "ui/toolkit/controls/Containers.h"
#include "ui/toolkit/controls/SequenceControls.h"
#include "utils/Text.h"

#include <map>
#include <string>

namespace toolkit {
namespace {

template <typename T>
ControlFactory Make() {
    // Each call of the returned factory makes a new control of type T and hands it back as a
    // base-class pointer.
    return [] { return std::unique_ptr<CControlUI>(std::make_unique<T>()); };
}

// Initialised once, on the first call, and never changed afterwards. std::less<> lets find take a
// wstring_view without building a wstring.
const std::map<std::wstring, ControlFactory, std::less<>>& Registry() {
    static const std::map<std::wstring, ControlFactory, std::less<>> registry = {
        {L"Control", Make<CControlUI>()},
        {L"Container", Make<CContainerUI>()},
        {L"VerticalLayout", Make<CVerticalLayoutUI>()},
        {L"HorizontalLayout", Make<CHorizontalLayoutUI>()},
        {L"TabLayout", Make<CTabLayoutUI>()},
        {L"Label", Make<CLabelUI>()},
        {L"Text", Make<CTextUI>()},
        {L"Button", Make<CButtonUI>()},
        {L"Option", Make<COptionUI>()},
        {L"CheckBox", Make<CCheckBoxUI>()},
        {L"Edit", Make<CEditUI>()},
        {L"Progress", Make<CProgressUI>()},
        {L"Combo", Make<CComboUI>()},
        // A combo's item: a label.
        {L"ListLabelElement", Make<CLabelUI>()},
    };
    return registry;
}

}  // namespace

std::unique_ptr<CControlUI> CreateBuiltInControl(std::wstring_view name) {
    const auto& registry = Registry();
    const auto found = registry.find(name);
    // Names match exactly, so "button" gives null here.
    return found == registry.end() ? nullptr : found->second();
}

std::unique_ptr<CControlUI> CreateSequenceControl(std::wstring_view name) {
    if (Utils::EqualsIgnoringCase(name, L"SequenceButton")) return std::make_unique<CSequenceButtonUI>();
    if (Utils::EqualsIgnoringCase(name, L"SequenceLabel")) return std::make_unique<CSequenceLabelUI>();
    return nullptr;
}

}  // namespace toolkit
