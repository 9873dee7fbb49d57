// skinview: renders one window of a skin to a PNG and prints its control
// tree with each control's rectangle, on the headless host.
//
//   skinview SKIN [--window FILE] [--page TAB=INDEX]... [--hover NAME]
//            [--push NAME] [--focus NAME] [--advance MS] [--scale FACTOR]
//            [--language CODE] [--png OUT] [--tree]
//
// SKIN is a 7z skin archive or a skin folder. FILE is the window's XML file
// (default MainWnd.xml). --page shows page INDEX of the tab layout TAB;
// --hover and --push put the mouse over a control or press it there;
// --focus gives a control the keyboard focus with its mark shown;
// --advance runs the control timers (animations) for MS milliseconds;
// --language registers the texts of that language ("en-US" …) from the
// archive's "language.json", which the skin's "%{id}" texts show. Exit
// codes: 0 done, 1 the skin or window could not be loaded or the picture
// not written, 2 a usage error (with the usage on standard error).
#include "platform/CommandLine.h"
#include "platform/FileSystem.h"
#include "ui/toolkit/archive/SkinArchive.h"
#include "ui/toolkit/archive/SkinFiles.h"
#include "ui/toolkit/controls/CControlUI.h"
#include "ui/host/headless/HeadlessHost.h"
#include "ui/toolkit/skin/ControlRegistry.h"
#include "ui/toolkit/window/ControlOperations.h"
#include "ui/toolkit/window/Messages.h"
#include "utils/CommandLineSplit.h"
#include "utils/Path.h"
#include "ui/windows/Language.h"
#include "utils/Text.h"

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr const char* kUsage =
    "usage: skinview SKIN [--window FILE] [--page TAB=INDEX]... [--hover NAME] [--push NAME] [--focus NAME]\n"
    "                [--advance MS] [--scale FACTOR] [--language CODE] [--png OUT] [--tree]\n";

struct Options {
    std::wstring skin;
    std::wstring window = L"MainWnd.xml";
    std::vector<std::pair<std::wstring, int>> pages;
    std::wstring hover;
    std::wstring push;
    std::wstring focus;
    float scale = 1.0f;
    std::wstring language;
    uint32_t advanceMs = 0;
    std::wstring png;
    bool tree = false;
};

// The windows' builder callback: the two animation controls.
class ViewedWindow : public toolkit::SkinWindowBase {
public:
    std::unique_ptr<toolkit::CControlUI> CreateCustomControl(std::wstring_view name) override {
        return toolkit::CreateSequenceControl(name);
    }
};

std::optional<Options> ParseOptions(const std::vector<std::wstring>& arguments) {
    Options options;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == L"--tree") {
            options.tree = true;
        } else if (argument.rfind(L"--", 0) == 0 && !hasValue) {
            return std::nullopt;
        } else if (argument == L"--window") {
            options.window = arguments[++i];
        } else if (argument == L"--hover") {
            options.hover = arguments[++i];
        } else if (argument == L"--push") {
            options.push = arguments[++i];
        } else if (argument == L"--focus") {
            options.focus = arguments[++i];
        } else if (argument == L"--png") {
            options.png = arguments[++i];
        } else if (argument == L"--advance") {
            const long ms = std::wcstol(arguments[++i].c_str(), nullptr, 10);
            if (ms < 0 || ms > 3600000) return std::nullopt;
            options.advanceMs = static_cast<uint32_t>(ms);
        } else if (argument == L"--scale") {
            const float scale = std::wcstof(arguments[++i].c_str(), nullptr);
            if (!(scale >= 0.5f && scale <= 4.0f)) return std::nullopt;
            options.scale = scale;
        } else if (argument == L"--language") {
            options.language = arguments[++i];
            if (Language::CodeIndex(options.language) < 0) return std::nullopt;
        } else if (argument == L"--page") {
            const std::wstring& page = arguments[++i];
            const size_t equals = page.find(L'=');
            if (equals == std::wstring::npos || equals == 0) return std::nullopt;
            options.pages.emplace_back(page.substr(0, equals), static_cast<int>(std::wcstol(page.c_str() + equals + 1, nullptr, 10)));
        } else if (argument.rfind(L"--", 0) == 0 || !options.skin.empty()) {
            return std::nullopt;
        } else {
            options.skin = argument;
        }
    }
    if (options.skin.empty()) return std::nullopt;
    return options;
}

void PrintTree(const toolkit::CControlUI& control, int depth) {
    const toolkit::Rect& r = control.GetPos();
    std::printf("%*s%s%s%s [%d,%d,%d,%d]%s%s\n", depth * 2, "", Utils::WideToUtf8(control.GetClass()).c_str(),
                control.GetName().empty() ? "" : " ", Utils::WideToUtf8(control.GetName()).c_str(), r.left, r.top,
                r.right, r.bottom, control.IsVisible() ? "" : " hidden", control.IsEnabled() ? "" : " disabled");
    for (int i = 0; i < control.GetCount(); ++i) PrintTree(*control.GetItemAt(i), depth + 1);
}

// In a skin folder, the window file whose name equals name ignoring
// letter case, as the archive and Windows find it; name itself otherwise.
std::wstring FindInFolder(const std::wstring& folder, const std::wstring& name) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::wstring found = entry.path().filename().wstring();
        if (Utils::EqualsIgnoringCase(found, name)) return found;
    }
    return name;
}

bool Fail(const std::string& message) {
    std::fprintf(stderr, "skinview: %s\n", message.c_str());
    return false;
}

bool Run(const Options& options) {
    // An archive, or else a folder of skin files.
    SkinArchive archive;
    const bool isArchive = archive.OpenFromFile(options.skin);
    if (!isArchive && !platform::PathExists(options.skin)) return Fail("no skin at " + Utils::WideToUtf8(options.skin));
    const toolkit::SkinFiles files(isArchive ? &archive : nullptr,
                                   isArchive ? Utils::ParentFolder(options.skin) : options.skin);

    if (!options.language.empty()) {
        if (!isArchive || !archive.Find(Language::kLanguageFileName))
            return Fail("the skin has no " + Utils::WideToUtf8(Language::kLanguageFileName));
        Language::LoadLanguageFrom(&archive, Language::CodeIndex(options.language), L"");
    }
    ViewedWindow window;
    host::HeadlessHost host(window);
    window.SetFileLoader([&files](std::wstring_view name) { return files.Load(name); });
    window.SetScale(options.scale);
    const auto xml = files.Load(isArchive ? options.window : FindInFolder(options.skin, options.window));
    if (!xml) return Fail("the skin has no " + Utils::WideToUtf8(options.window));
    std::wstring error;
    if (!window.LoadSkin(xml->data(), xml->size(), &error))
        return Fail(Utils::WideToUtf8(options.window) + ": " + Utils::WideToUtf8(error));
    host.Render();

    for (const auto& [tab, index] : options.pages) {
        if (!toolkit::ShowTabPage(window.FindControl(tab), index, false))
            return Fail("no page " + std::to_string(index) + " in a tab layout " + Utils::WideToUtf8(tab));
    }
    if (!options.focus.empty()) {
        toolkit::CControlUI* control = window.FindControl(options.focus);
        if (!control) return Fail("no control " + Utils::WideToUtf8(options.focus));
        // The mark shows once the keyboard has been used: one Tab, then
        // the focus where it was asked for.
        host.PressKey(toolkit::kVkTab);
        toolkit::FocusControl(control);
    }
    host.Advance(options.advanceMs);
    const std::wstring& pointed = options.push.empty() ? options.hover : options.push;
    if (!pointed.empty()) {
        if (!host.MoveTo(pointed)) return Fail("no visible control " + Utils::WideToUtf8(pointed));
        if (!options.push.empty()) host.PressAt(host.CursorPosition());
    }
    host.Render();
    if (options.tree && window.Root()) PrintTree(*window.Root(), 0);
    if (!options.png.empty()) {
        if (!host.WritePng(options.png)) return Fail("cannot write " + Utils::WideToUtf8(options.png));
        std::printf("wrote %s (%dx%d)\n", Utils::WideToUtf8(options.png).c_str(), window.ClientSize().cx,
                    window.ClientSize().cy);
    }
    return true;
}

}  // namespace

int main() {
    const std::vector<std::wstring> arguments = Utils::SplitCommandLine(platform::GetProcessCommandLine());
    const std::optional<Options> options = ParseOptions(arguments);
    if (!options) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    return Run(*options) ? 0 : kExitFailed;
}
