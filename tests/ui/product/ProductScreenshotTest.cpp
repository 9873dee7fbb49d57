// The product's windows on real windows under Wine (Xvfb with a compositing
// manager): each scene of ProductScenes.h is shown, read back from the
// screen, and compared with the same window painted headlessly. The two
// must agree in size, layout and colour wherever the window's region lies;
// both pictures stay in the screenshot folder for a person to look at.
// The program carries the installer's manifest (per-monitor DPI
// awareness), so that a DPI change sent to the main window is seen as the
// product sees one.
#include "GoldenCompare.h"
#include "ProductScenes.h"
#include "ProductSkin.h"
#include "ui/host/win32/Win32Window.h"
#include "ui/host/win32/probe/WindowProbe.h"
#include "ui/toolkit/controls/SequenceControls.h"
#include "ui/toolkit/frame/CSkinFrame.h"
#include "ui/host/headless/HeadlessHost.h"
#include "ui/toolkit/paint/Canvas.h"
#include "ui/toolkit/skin/ControlRegistry.h"
#include "utils/Text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace toolkit::product_test {
namespace {
namespace probe = host::probe;

// A pixel differs when a channel is further apart than this; the window's
// picture and the screen's copy of it should be the same bytes, but the
// display path may round.
constexpr int kChannelTolerance = 8;
// Share of the region's pixels allowed to differ.
constexpr double kDifferingShare = 0.002;
// Readings of the screen before it counts as settled anyway.
constexpr int kMaxScreenReadings = 30;

class ProductFrame : public CSkinFrame {
public:
    explicit ProductFrame(const wchar_t* file) : CSkinFrame(InstallerWindowParams(file)) {}
    std::unique_ptr<CControlUI> CreateCustomControl(std::wstring_view name) override {
        return CreateSequenceControl(name);
    }
};

std::wstring Artifact(const std::string& name, const char* kind) {
    return Utils::Utf8ToWide(std::string(NOTAVION_TEST_SCREENSHOT_DIR) + "/" + name + "." + kind + ".png");
}

// The window read back from the screen matches the frame painted
// headlessly at its current scale; the pictures are kept as name.*.png.
void ExpectScreenMatchesPicture(CSkinFrame& frame, void* handle, const std::string& name) {
    // Still pictures: the animation stops where it is, so that the screen
    // and the headless picture show the same frame.
    frame.ForEachControl([&frame](CControlUI& control) { frame.KillControlTimer(&control, kSequenceTimerId); });
    probe::RepaintNow(handle);

    // The compositor draws the screen after the window, in its own time:
    // the screen is read until two readings agree.
    const probe::ScreenRect rect = probe::WindowRect(handle);
    std::vector<uint32_t> screen;
    for (int reading = 0; reading < kMaxScreenReadings; ++reading) {
        probe::PumpFor(100);
        std::vector<uint32_t> next = probe::CaptureScreen(rect);
        const bool settled = !next.empty() && next == screen;
        screen = std::move(next);
        if (settled) break;
    }
    ASSERT_EQ(screen.size(), static_cast<size_t>(rect.Width()) * rect.Height()) << "the screen could not be read";
    const Size size = frame.ClientSize();
    ASSERT_EQ(rect.Width(), size.cx);
    ASSERT_EQ(rect.Height(), size.cy);
    Bitmap picture(size.cx, size.cy);
    Canvas canvas(picture, frame.Scale());
    frame.Paint(canvas, Rect{0, 0, size.cx, size.cy});

    Bitmap shot(size.cx, size.cy);
    shot.pixels = screen;
    EXPECT_TRUE(host::WritePngFile(shot, Artifact(name, "screen")));
    EXPECT_TRUE(host::WritePngFile(picture, Artifact(name, "headless")));

    const std::vector<uint8_t> region = probe::RegionMask(handle, size.cx, size.cy);
    size_t inRegion = 0;
    size_t differing = 0;
    int worst = 0;
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x) {
            if (!region[static_cast<size_t>(y) * size.cx + x]) continue;
            ++inRegion;
            // Colour only: the screen has no alpha.
            const int distance = test::ChannelDifference(shot.At(x, y) | 0xFF000000u,
                                                         Unpremultiply(picture.At(x, y)) | 0xFF000000u);
            worst = std::max(worst, distance);
            if (distance > kChannelTolerance) ++differing;
        }
    }
    ASSERT_GT(inRegion, 0u);
    EXPECT_LE(static_cast<double>(differing) / static_cast<double>(inRegion), kDifferingShare)
        << differing << " of " << inRegion << " pixels differ, by up to " << worst;
}

// A scene's window, created and set up on screen.
struct ShownScene {
    explicit ShownScene(const Scene& scene) : frame(scene.file), window(frame) {
        created = window.Create(nullptr, L"Notavion", toolkit::kSkinWindowStyle) && frame.Root() != nullptr;
        if (!created) return;
        window.CenterWindow();
        scene.setUp(frame, [](uint32_t) {});
        probe::PumpFor(100);
    }
    ProductFrame frame;
    host::Win32Window window;
    bool created = false;
};

void Photograph(const Scene& scene) {
    SCOPED_TRACE(scene.name);
    ASSERT_EQ(UseLanguage(kChinese), kChinese);
    ShownScene shown(scene);
    ASSERT_TRUE(shown.created);
    ExpectScreenMatchesPicture(shown.frame, shown.window.Handle(), scene.name);
}

TEST(ProductScreenshots, EveryWindowOnScreenLooksAsItsHeadlessPicture) {
    host::RegisterShadowClass();
    for (const Scene& scene : MainWindowScenes()) Photograph(scene);
    for (const Scene& scene : DialogScenes()) Photograph(scene);
}

// WM_DPICHANGED sent by hand, as when the window is dragged to a monitor of
// another scale: the main window takes the suggested rectangle and draws
// itself again at 200 %, from the 2× art and with fonts twice the size,
// and then back at 100 % — what the screen shows each time is the headless
// picture at that scale, not the old bitmap stretched.
TEST(ProductScreenshots, TheMainWindowFollowsADpiChangeToTwiceTheScaleAndBack) {
    host::RegisterShadowClass();
    ASSERT_EQ(UseLanguage(kChinese), kChinese);
    const Scene& welcome = MainWindowScenes().front();
    ShownScene shown(welcome);
    ASSERT_TRUE(shown.created);
    void* handle = shown.window.Handle();
    ASSERT_EQ(shown.frame.Scale(), 1.0f);
    const probe::ScreenRect work = probe::WorkArea(handle);
    const auto centred = [&work](int width, int height) {
        const int left = work.left + std::max(0, (work.Width() - width) / 2);
        const int top = work.top + std::max(0, (work.Height() - height) / 2);
        return probe::ScreenRect{left, top, left + width, top + height};
    };

    probe::SendDpiChanged(handle, 192, centred(1200, 800));
    probe::PumpFor(100);
    EXPECT_EQ(shown.frame.Scale(), 2.0f);
    EXPECT_EQ(probe::WindowRect(handle), centred(1200, 800));
    ExpectScreenMatchesPicture(shown.frame, handle, welcome.name + "@200-after-dpi-change");

    probe::SendDpiChanged(handle, 96, centred(600, 400));
    probe::PumpFor(100);
    EXPECT_EQ(shown.frame.Scale(), 1.0f);
    EXPECT_EQ(probe::WindowRect(handle), centred(600, 400));
    ExpectScreenMatchesPicture(shown.frame, handle, welcome.name + "-back-at-100");
}

}  // namespace
}  // namespace toolkit::product_test
