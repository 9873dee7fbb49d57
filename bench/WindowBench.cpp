// The product's main window on a real Win32 window (run under Wine in
// Xvfb, or on Windows), its skin in this program's resources:
//   first frame        CreateWindow to the end of the first WM_PAINT, for
//                      the process's first window (the archive is opened
//                      then) and for later ones (median)
//   first frame, no shadow   the same without the shadow window class,
//                      so that the difference is the shadow's cost
//   full repaint       the whole client area invalidated and painted
//                      (median)
//   window_bench [--no-shadow] [--runs N]
#include "ui/host/win32/Win32Window.h"
#include "ui/host/win32/probe/WindowProbe.h"
#include "ui/toolkit/frame/CSkinFrame.h"
#include "ui/toolkit/skin/ControlRegistry.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class MainFrame : public toolkit::CSkinFrame {
public:
    MainFrame() : CSkinFrame(toolkit::InstallerWindowParams(L"MainWnd.xml")) {}
    std::unique_ptr<toolkit::CControlUI> CreateCustomControl(std::wstring_view name) override {
        return toolkit::CreateSequenceControl(name);
    }
};

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Creation to the end of the first paint; -1 when the window never painted.
double FirstFrame() {
    const Clock::time_point start = Clock::now();
    MainFrame frame;
    host::Win32Window window(frame);
    if (!window.Create(nullptr, L"Notavion", toolkit::kSkinWindowStyle)) return -1;
    while (window.PaintCount() == 0) {
        if (host::probe::DrainMessages() == 0 && Clock::now() - start > std::chrono::seconds(10)) return -1;
    }
    return Milliseconds(Clock::now() - start);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    bool shadow = true;
    int runs = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::wcscmp(argv[i], L"--no-shadow") == 0) {
            shadow = false;
        } else if (std::wcscmp(argv[i], L"--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, static_cast<int>(std::wcstol(argv[++i], nullptr, 10)));
        }
    }
    if (shadow) host::RegisterShadowClass();

    const double cold = FirstFrame();
    std::vector<double> warm;
    for (int i = 0; i < runs; ++i) warm.push_back(FirstFrame());

    MainFrame frame;
    host::Win32Window window(frame);
    if (!window.Create(nullptr, L"Notavion", toolkit::kSkinWindowStyle)) return 1;
    host::probe::PumpFor(200);
    std::vector<double> repaints;
    for (int i = 0; i < runs; ++i) {
        const unsigned before = window.PaintCount();
        const Clock::time_point start = Clock::now();
        host::probe::RepaintNow(window.Handle());
        if (window.PaintCount() == before) return 1;
        repaints.push_back(Milliseconds(Clock::now() - start));
    }
    std::printf("shadow: %s\n", shadow ? "on" : "off");
    std::printf("first frame, first window (archive opened): %.2f ms\n", cold);
    std::printf("first frame, later windows (median of %d): %.2f ms\n", runs, Median(warm));
    std::printf("full repaint (median of %d): %.2f ms\n", runs, Median(repaints));
    return cold < 0 ? 1 : 0;
}
