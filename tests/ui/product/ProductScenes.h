#pragma once
// The pictures of the product's windows that the tests look at: the main
// window's four pages with the look the window itself gives each one
// (ui/windows/MainPages.h), and the five dialogs
// with the texts the installer gives them. The same scenes are drawn on
// the headless host (reference pictures) and on real windows under Wine
// (screenshots).
#include "ui/toolkit/window/SkinWindowBase.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace toolkit::product_test {

// Moves the window's clock on by ms (the headless host's virtual clock; a
// real window's timers run by themselves and ignore it).
using AdvanceClock = std::function<void(uint32_t ms)>;

struct Scene {
    std::string name;
    const wchar_t* file;
    // Called once the skin is loaded; fails the test (gtest) when a control
    // the scene needs is missing.
    std::function<void(SkinWindowBase& window, const AdvanceClock& advance)> setUp;
};

const std::vector<Scene>& MainWindowScenes();
const std::vector<Scene>& DialogScenes();

}  // namespace toolkit::product_test
