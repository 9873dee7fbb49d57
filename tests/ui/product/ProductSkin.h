#pragma once
// The product's skin as this test program carries it: the archive that
// notavion_embed_skin built in as resource "ZIPRES" 147, set up once for the
// process as the installer's first window sets it up, a window that makes
// the animation controls as the installer's main window does, the texts of
// a language registered as the main window registers them, and one window
// of the skin on a headless host at a device scale.
#include "platform/Resources.h"
#include "support/TestFiles.h"
#include "ui/host/headless/HeadlessHost.h"
#include "ui/toolkit/archive/SkinFiles.h"
#include "ui/toolkit/archive/SharedSkinArchive.h"
#include "ui/toolkit/skin/ControlRegistry.h"
#include "ui/toolkit/window/SkinWindowBase.h"
#include "ui/windows/Language.h"
#include "utils/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit::product_test {

inline constexpr int kSkinResourceId = 147;

inline std::vector<uint8_t> LoadSkinResource() { return platform::LoadModuleResource(L"ZIPRES", kSkinResourceId); }

// The opened archive, or null when the resource is missing or unreadable.
inline const SkinArchive* EmbeddedSkin() { return SharedSkinArchive::FromResource(LoadSkinResource); }

inline constexpr int kChinese = 1;

// The language the scenes are drawn in (its index in the language table).
inline int& SceneLanguage() {
    static int index = kChinese;
    return index;
}

// Registers the texts of a language (its index in the language table) from
// the archive's "language.json", as the main window does when it starts:
// the skins' "%{id}" texts show them, in the language's face. Answers the
// index registered.
inline int UseLanguage(int index) {
    SceneLanguage() = index;
    return Language::LoadLanguageFrom(EmbeddedSkin(), index, L"");
}

// The six window descriptions, as the archive stores their names.
inline constexpr const wchar_t* kWindowFiles[] = {L"mainWnd.xml",    L"MessageBox1Wnd.xml",      L"MessageBox2Wnd.xml",
                                                 L"exitTipWnd.xml", L"InstalledPathTipWnd.xml", L"NetworkTipWnd.xml"};

class ProductWindow : public SkinWindowBase {
public:
    std::unique_ptr<CControlUI> CreateCustomControl(std::wstring_view name) override {
        return CreateSequenceControl(name);
    }
};

// One window of the embedded skin on a headless host, at a device scale.
// Its resource folder is empty, so every file it draws comes from the
// archive.
class HeadlessProductWindow {
public:
    HeadlessProductWindow(const wchar_t* file, float scale)
        : m_Files(EmbeddedSkin(), m_Empty.Path()), m_Host(m_Window) {
        m_Window.SetFileLoader([this](std::wstring_view name) { return m_Files.Load(name); });
        m_Window.SetScale(scale);
        const auto xml = m_Files.Load(file);
        EXPECT_TRUE(xml.has_value()) << Utils::WideToUtf8(file);
        std::wstring error;
        loaded = xml && m_Window.LoadSkin(xml->data(), xml->size(), &error);
        EXPECT_TRUE(loaded) << Utils::WideToUtf8(error);
        m_Host.Render();
    }
    host::HeadlessHost& Host() { return m_Host; }
    SkinWindowBase& Window() { return m_Window; }

    bool loaded = false;

private:
    const testsupport::TempFolder m_Empty;
    const SkinFiles m_Files;
    ProductWindow m_Window;
    host::HeadlessHost m_Host;
};

}  // namespace toolkit::product_test
