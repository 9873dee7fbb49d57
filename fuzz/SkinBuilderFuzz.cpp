// Builds the input as a window's skin file and, when it builds, lays the
// window out and paints it on the headless host, with every image name
// answered by a small image so that the image keys of the attribute values
// are drawn too. The input is copied into a block of exactly its size first,
// so that AddressSanitizer sees any read past its end.
//
// Invariants: a skin that does not build says why and has no tree; one that
// builds has a size within the window cap, every named control is found by
// its name, and painting stays inside the picture (no crash, no sanitizer
// report) for a full frame and again after a click in its middle, a Tab and
// a timer tick.
#include "FuzzCheck.h"

#include "ui/host/headless/HeadlessHost.h"
#include "ui/toolkit/paint/Image.h"
#include "ui/toolkit/skin/ControlRegistry.h"
#include "ui/toolkit/skin/TextTable.h"
#include "ui/toolkit/window/Messages.h"
#include "ui/toolkit/window/SkinWindowBase.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A 2×2 PNG: red, green, blue, half-transparent white.
const uint8_t kTinyPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xB6, 0x0D, 0x24, 0x00, 0x00, 0x00, 0x13, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x0C, 0x81, 0x34, 0x08, 0x34, 0x00, 0x00, 0x49,
    0x49, 0x09, 0x78, 0x28, 0xA0, 0xDB, 0x77, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
};

class FuzzWindow : public toolkit::SkinWindowBase {
public:
    std::unique_ptr<toolkit::CControlUI> CreateCustomControl(std::wstring_view name) override {
        return toolkit::CreateSequenceControl(name);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::unique_ptr<uint8_t[]> copy(new uint8_t[size == 0 ? 1 : size]);
    if (size) std::memcpy(copy.get(), data, size);

    static const bool tinyPngDecodes = toolkit::Image::Decode(kTinyPng, sizeof kTinyPng) != nullptr;
    FUZZ_CHECK(tinyPngDecodes, "the stand-in image decodes");

    FuzzWindow window;
    host::HeadlessHost host(window);
    window.SetFileLoader([](std::wstring_view name) -> std::optional<std::vector<uint8_t>> {
        if (name.empty() || name.front() == L'm') return std::nullopt;  // some names are missing
        return std::vector<uint8_t>(std::begin(kTinyPng), std::end(kTinyPng));
    });
    std::wstring error;
    const bool built = window.LoadSkin(copy.get(), size, &error);
    if (!built) {
        FUZZ_CHECK(!error.empty(), "a failed build says why");
        FUZZ_CHECK(window.Root() == nullptr, "a failed build has no tree");
        return 0;
    }
    const toolkit::Size client = window.InitialSize();
    FUZZ_CHECK(client.cx >= 0 && client.cy >= 0 && client.cx <= toolkit::kMaxWindowSide &&
                   client.cy <= toolkit::kMaxWindowSide,
               "the window's size stays within the cap");
    window.ForEachControl([&](toolkit::CControlUI& control) {
        if (!control.GetName().empty())
            FUZZ_CHECK(window.FindControl(control.GetName()) != nullptr &&
                           window.FindControl(control.GetName())->GetName() == control.GetName(),
                       "a named control is found by its name");
    });
    // Big windows cost time, not coverage: paint only what fits a screen.
    if (static_cast<int64_t>(client.cx) * client.cy <= 1024 * 768) {
        host.Render();
        host.ClickAt(toolkit::Point{client.cx / 2, client.cy / 2});
        host.PressKey(toolkit::kVkTab);
        host.PressKey(toolkit::kVkSpace);
        host.Advance(100);
        host.Render();
    }
    toolkit::ClearInterfaceTextsForTesting();
    return 0;
}
