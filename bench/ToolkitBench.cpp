// The skinned toolkit's costs on a 600×400 window of about 60 controls
// shaped like the installer's main window (bench/skins/window600, packed at
// build time):
//   OpenAndBuild   open the archive from memory and build the window
//                  (tree, fonts, first layout), as a window's creation does
//   FullFrame      paint the whole window again (fonts and images warm),
//                  at 100 % and at 200 % (the argument, in percent)
//   AnimationTick  one tick of the 160×160 animation and the repaint that
//                  follows, which covers only the animation's rectangle
#include "platform/FileSystem.h"
#include "ui/toolkit/archive/SkinArchive.h"
#include "ui/toolkit/archive/SkinFiles.h"
#include "ui/host/headless/HeadlessHost.h"
#include "ui/toolkit/skin/ControlRegistry.h"
#include "ui/toolkit/window/ControlOperations.h"
#include "utils/Text.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

class BenchWindow : public toolkit::SkinWindowBase {
public:
    std::unique_ptr<toolkit::CControlUI> CreateCustomControl(std::wstring_view name) override {
        return toolkit::CreateSequenceControl(name);
    }
};

const std::string& ArchiveBytes() {
    static const std::string bytes = [] {
        std::string read;
        if (!platform::ReadWholeFile(Utils::Utf8ToWide(NOTAVION_BENCH_SKIN), read)) std::abort();
        return read;
    }();
    return bytes;
}

// One window built from the archive, on a headless host.
struct Built {
    explicit Built(const std::string& bytes, float scale = 1.0f) {
        archive.OpenFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        window.SetFileLoader([this](std::wstring_view name) { return files.Load(name); });
        window.SetScale(scale);
        const auto xml = files.Load(L"MainWnd.xml");
        if (!xml || !window.LoadSkin(xml->data(), xml->size())) std::abort();
    }
    SkinArchive archive;
    toolkit::SkinFiles files{&archive, L""};
    BenchWindow window;
    host::HeadlessHost host{window};
};

void OpenAndBuild(benchmark::State& state) {
    const std::string& bytes = ArchiveBytes();
    for (auto _ : state) {
        Built built(bytes);
        // The first layout (no painting) belongs to building.
        built.window.Resize(built.window.InitialSize());
        benchmark::DoNotOptimize(built.window.Root());
    }
}
BENCHMARK(OpenAndBuild)->Unit(benchmark::kMillisecond);

void FullFrame(benchmark::State& state) {
    Built built(ArchiveBytes(), static_cast<float>(state.range(0)) / 100.0f);
    built.host.Render();  // fonts opened and images decoded
    const toolkit::Size size = built.window.ClientSize();
    for (auto _ : state) {
        built.window.Invalidate(toolkit::Rect{0, 0, size.cx, size.cy});
        benchmark::DoNotOptimize(built.host.Render().pixels.data());
    }
}
BENCHMARK(FullFrame)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void AnimationTick(benchmark::State& state) {
    Built built(ArchiveBytes());
    toolkit::ShowTabPage(built.window.FindControl(L"mainTabLt"), 2, false);
    built.host.Render();
    // Every frame image decoded once, as after the first turn.
    built.host.Advance(24 * 25);
    built.host.Render();
    int64_t repainted = 0;
    for (auto _ : state) {
        built.host.Advance(24);
        built.host.Render();
        repainted = static_cast<int64_t>(built.host.Repainted().Width()) * built.host.Repainted().Height();
    }
    state.counters["repainted_px"] = static_cast<double>(repainted);
}
BENCHMARK(AnimationTick)->Unit(benchmark::kMicrosecond);

}  // namespace
