// The product's main window on the headless host, its skin linked in as the
// program's skin resource (res/, packed at build time):
//   FirstFrame            from nothing to the first painted frame: the
//                         archive opened from the resource (as for the
//                         process's first window), the window built, laid
//                         out and painted
//   FirstFrameWithShadow  the same plus the drop shadow's pixels for the
//                         window's rounded region, which the Win32 host
//                         renders at the first paint
//   FullRepaint           the whole window painted again
// Each at 100 % and at 200 % (the argument, in percent), where the window
// is 1200×800, its fonts twice the size and its art the 2× renders.
#include "ui/toolkit/archive/SharedSkinArchive.h"
#include "ui/toolkit/frame/CSkinFrame.h"
#include "ui/host/headless/HeadlessHost.h"
#include "ui/toolkit/shadow/RoundRectRegion.h"
#include "ui/toolkit/shadow/ShadowPixels.h"
#include "ui/toolkit/skin/ControlRegistry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

class MainFrame : public toolkit::CSkinFrame {
public:
    MainFrame() : CSkinFrame(toolkit::InstallerWindowParams(L"MainWnd.xml")) {}
    std::unique_ptr<toolkit::CControlUI> CreateCustomControl(std::wstring_view name) override {
        return toolkit::CreateSequenceControl(name);
    }
};

// A first window: nothing set up in the process before it.
void ForgetProcessSkin() {
    toolkit::SharedSkinArchive::ResetForTests();
    toolkit::CSkinFrame::ResetResourceFolderForTests();
}

float ScaleOf(const benchmark::State& state) { return static_cast<float>(state.range(0)) / 100.0f; }

toolkit::ShadowBitmap RenderShadow(const MainFrame& frame) {
    const toolkit::Size size = frame.ClientSize();
    const toolkit::Size corner{toolkit::ScaleLength(frame.Skin().roundCorner.cx, frame.Scale()),
                               toolkit::ScaleLength(frame.Skin().roundCorner.cy, frame.Scale())};
    const auto rows = toolkit::ScanOwnerRegion(size.cx, size.cy,
                                               toolkit::MakeRoundRectRegion(size.cx, size.cy, corner.cx, corner.cy));
    return toolkit::RenderShadowPixels(frame.ShadowSettingsApplied().AtScale(frame.Scale()), size.cx, size.cy, rows);
}

void FirstFrame(benchmark::State& state, bool withShadow) {
    for (auto _ : state) {
        ForgetProcessSkin();
        MainFrame frame;
        host::HeadlessHost host(frame);
        frame.SetScale(ScaleOf(state));
        if (frame.LoadFromResource() != toolkit::SkinLoad::kLoaded) std::abort();
        benchmark::DoNotOptimize(host.Render().pixels.data());
        if (withShadow) benchmark::DoNotOptimize(RenderShadow(frame).pixels.data());
    }
}
BENCHMARK_CAPTURE(FirstFrame, plain, false)->Name("FirstFrame")->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstFrame, shadow, true)
    ->Name("FirstFrameWithShadow")
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

void FullRepaint(benchmark::State& state) {
    ForgetProcessSkin();
    MainFrame frame;
    host::HeadlessHost host(frame);
    frame.SetScale(ScaleOf(state));
    if (frame.LoadFromResource() != toolkit::SkinLoad::kLoaded) std::abort();
    host.Render();  // fonts opened and images decoded
    const toolkit::Size size = frame.ClientSize();
    for (auto _ : state) {
        frame.Invalidate(toolkit::Rect{0, 0, size.cx, size.cy});
        benchmark::DoNotOptimize(host.Render().pixels.data());
    }
}
BENCHMARK(FullRepaint)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
