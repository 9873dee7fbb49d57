#pragma once
// The product's skin as this test program carries it: the archive that
// notavion_embed_skin built in as resource "ZIPRES" 147, set up once for the
// process as the installer's first window sets it up, and a window that
// makes the animation controls as the installer's main window does.
#include "platform/Resources.h"
#include "ui/toolkit/archive/SharedSkinArchive.h"
#include "ui/toolkit/skin/ControlRegistry.h"
#include "ui/toolkit/window/SkinWindowBase.h"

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

// The six window descriptions, as the archive stores their names.
inline constexpr const wchar_t* kWindowFiles[] = {L"mainWnd.xml",    L"MessageBox1Wnd.xml",      L"MessageBox2Wnd.xml",
                                                 L"exitTipWnd.xml", L"InstalledPathTipWnd.xml", L"NetworkTipWnd.xml"};

class ProductWindow : public SkinWindowBase {
public:
    std::unique_ptr<CControlUI> CreateCustomControl(std::wstring_view name) override {
        return CreateSequenceControl(name);
    }
};

}  // namespace toolkit::product_test
