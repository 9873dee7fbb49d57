// reader_probe: a screen reader's side of a skinned window, as another
// process sees it, for the tests under Wine. Each command writes its
// answer to a file (UTF-8 lines; tabs, returns and new lines in texts
// written as \t, \r, \n):
//   read HWND OUT            "error HRESULT", "focus CHILD", then one line
//                            per object (the window first): child, role,
//                            states (hexadecimal), left,top,right,bottom,
//                            name, value, default action, tab-separated
//   act HWND CHILD OUT       accDoDefaultAction's HRESULT
//   focus HWND CHILD OUT     accSelect(SELFLAG_TAKEFOCUS)'s HRESULT
//   hold HWND READY OUT      takes the object, writes READY, waits for the
//                            window to go; then "taken", "childcount" and
//                            "name" with their HRESULTs
//   listen PID READY STOP OUT  the WinEvents of process PID (0: any other)
//                            until the file STOP exists: event, the
//                            window's process and class, object, child,
//                            name, value
// HWND and PID are decimal.
#include "platform/System.h"
#include "ui/host/win32/probe/ReaderProbe.h"
#include "utils/Text.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace probe = host::probe;

std::string Escaped(const std::wstring& text) {
    std::string out;
    for (const char c : Utils::WideToUtf8(text)) {
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", value);
    return text;
}

void* WindowOf(const char* text) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(std::strtoull(text, nullptr, 10)));
}

std::string Line(const probe::ReaderObject& o) {
    const toolkit::Rect& r = o.location;
    return std::to_string(o.child) + "\t" + std::to_string(o.role) + "\t" + Hex(o.states) + "\t" +
           std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "\t" + Escaped(o.name) + "\t" + Escaped(o.value) + "\t" +
           Escaped(o.defaultAction);
}

bool Write(const char* path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\n";
    return static_cast<bool>(out);
}

void Touch(const char* path) { std::ofstream(path, std::ios::binary | std::ios::trunc) << "ready\n"; }

int Usage() {
    std::fputs("usage: reader_probe read|act|focus|hold|listen ... (see the source)\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const platform::ComApartment com;
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "read" && argc == 4) {
        const probe::ReaderView view = probe::ReadClient(WindowOf(argv[2]));
        std::vector<std::string> lines = {"error " + Hex(view.error), "focus " + std::to_string(view.focus)};
        if (view.error == 0) {
            lines.push_back(Line(view.window));
            for (const probe::ReaderObject& child : view.children) lines.push_back(Line(child));
        }
        return Write(argv[3], lines) ? 0 : 1;
    }
    if ((command == "act" || command == "focus") && argc == 5) {
        const int32_t child = std::atoi(argv[3]);
        const uint32_t result = command == "act" ? probe::DoDefaultAction(WindowOf(argv[2]), child)
                                                 : probe::TakeFocus(WindowOf(argv[2]), child);
        return Write(argv[4], {Hex(result)}) ? 0 : 1;
    }
    if (command == "hold" && argc == 5) {
        const char* ready = argv[3];
        const probe::AfterGone after = probe::HoldUntilGone(
            WindowOf(argv[2]), [ready] { Touch(ready); }, 60000);
        return Write(argv[4], {"taken " + Hex(after.taken), "childcount " + Hex(after.childCount),
                               "name " + Hex(after.name)})
                   ? 0
                   : 1;
    }
    if (command == "listen" && argc == 6) {
        const char* ready = argv[3];
        const std::filesystem::path stop = argv[4];
        // A listener forgotten by its caller ends by itself.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
        const std::vector<probe::WinEventRecord> heard = probe::ListenToWinEvents(
            static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)), [ready] { Touch(ready); },
            [&] { return !std::filesystem::exists(stop) && std::chrono::steady_clock::now() < deadline; });
        std::vector<std::string> lines;
        for (const probe::WinEventRecord& e : heard) {
            lines.push_back(Hex(e.event) + "\t" + std::to_string(e.processId) + "\t" + Escaped(e.windowClass) + "\t" +
                            std::to_string(e.object) + "\t" +

                            std::to_string(e.child) + "\t" + Escaped(e.name) + "\t" + Escaped(e.value));
        }
        return Write(argv[5], lines) ? 0 : 1;
    }
    return Usage();
}
