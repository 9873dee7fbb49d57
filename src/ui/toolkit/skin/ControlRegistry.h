#pragma once
// Skin element names → control classes, in one place. The builder asks
// the registry first and the window's callback (CreateCustomControl) for a
// name the registry does not know.
#include <functional>
#include <memory>
#include <string_view>

namespace toolkit {

class CControlUI;

class ISkinBuilderCallback {
public:
    virtual ~ISkinBuilderCallback() = default;
    // A control for an element name the toolkit does not know, or null.
    virtual std::unique_ptr<CControlUI> CreateCustomControl(std::wstring_view name) = 0;
};

using ControlFactory = std::function<std::unique_ptr<CControlUI>()>;

// The control for a built-in element name (compared exactly), or null.
std::unique_ptr<CControlUI> CreateBuiltInControl(std::wstring_view name);

// The two animation controls for their names compared ignoring letter
// case ("SequenceLabel", "SequenceButton"), or null: what the windows'
// CreateCustomControl gives.
std::unique_ptr<CControlUI> CreateSequenceControl(std::wstring_view name);

}  // namespace toolkit
