#pragma once
// The test skins of the toolkit tests and a window that records what it is
// told: notifications in order, and the two animation controls made by its
// builder callback as the installer's main window makes them.
#include "ui/toolkit/archive/SkinArchive.h"
#include "ui/toolkit/archive/SkinFiles.h"
#include "ui/host/headless/HeadlessHost.h"
#include "ui/toolkit/skin/ControlRegistry.h"
#include "ui/toolkit/window/SkinWindowBase.h"
#include "utils/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace toolkit::test {

// The packed test skin (tests/ui/toolkit/skins/full), built with the tests.
inline std::wstring FullSkinArchivePath() { return Utils::Utf8ToWide(NOTAVION_TEST_SKIN_FULL); }
inline std::wstring SkinSourceFolder(const std::wstring& name) {
    return Utils::Utf8ToWide(NOTAVION_TEST_SKIN_SOURCES) + L"/" + name;
}

class RecordingWindow : public SkinWindowBase {
public:
    std::unique_ptr<CControlUI> CreateCustomControl(std::wstring_view name) override {
        return CreateSequenceControl(name);
    }
    void OnNotification(Notification& notification) override {
        // Timer ticks are many; the tests that want them count them apart.
        if (notification.type == L"timer") {
            ++timerNotifications;
        } else {
            seen.push_back(notification.type + L":" + (notification.sender ? notification.sender->GetName() : L"") +
                           L":" + std::to_wstring(notification.wParam) + L":" + std::to_wstring(notification.lParam));
        }
        SkinWindowBase::OnNotification(notification);
    }
    std::vector<std::wstring> seen;
    int timerNotifications = 0;
};

// A window built from the packed full test skin, on a headless host.
class FullSkin {
public:
    explicit FullSkin(float scale = 1.0f) {
        EXPECT_TRUE(archive.OpenFromFile(FullSkinArchivePath()));
        host = std::make_unique<host::HeadlessHost>(window);
        window.SetFileLoader([this](std::wstring_view name) { return files.Load(name); });
        window.SetScale(scale);
        const auto xml = files.Load(L"MainWnd.xml");
        EXPECT_TRUE(xml.has_value());
        std::wstring error;
        loaded = xml && window.LoadSkin(xml->data(), xml->size(), &error);
        EXPECT_TRUE(loaded) << Utils::WideToUtf8(error);
        host->Render();
    }
    CControlUI* operator[](std::wstring_view name) const { return window.FindControl(name); }

    SkinArchive archive;
    SkinFiles files{&archive, L""};
    RecordingWindow window;
    std::unique_ptr<host::HeadlessHost> host;
    bool loaded = false;
};

// A window from skin text alone (no images).
inline bool LoadXml(SkinWindowBase& window, const std::string& xml, std::wstring* error = nullptr) {
    return window.LoadSkin(reinterpret_cast<const uint8_t*>(xml.data()), xml.size(), error);
}

}  // namespace toolkit::test
