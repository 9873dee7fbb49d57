#pragma once
// A product tracker in a settings folder of its own: the app name is unique
// per test (so parallel test processes never share a settings or staging
// file) and the folder is removed afterwards. Uploads go to a capturing
// post that answers 200 unless a test says otherwise.
#include "TrackerRecords.h"
#include "analytics/sdk/SendStatus.h"
#include "analytics/tracker/ProductTrackerImpl.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "utils/Path.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace trackertest {

class TrackerFixture : public testing::Test {
protected:
    void SetUp() override {
        // Natively the default settings base follows XDG_DATA_HOME; under
        // Windows the unique app name alone keeps tests apart.
        platform::WriteEnvironmentVariable(L"XDG_DATA_HOME", m_Data.Path());
        // A run starts as if the last upload had worked, so flush steps run
        // on the calling thread and the test sees their outcome at once.
        cv_analytics::SetLastUploadSucceeded(true);
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_AppName = std::string("Trk") + info->name();
        for (char& c : m_AppName)
            if (c == '/') c = '_';
    }
    void TearDown() override {
        Stop();
        for (const auto& folder : m_SettingsFolders) RemoveFolder(folder);
    }

    corvel::tracking::TrackerConfig Config() const {
        corvel::tracking::TrackerConfig config;
        config.appName = m_AppName;
        config.appVersion = "2.4.1";
        config.appStore = "NotavionInstaller.exe";
        config.dlAppId = "Notavion";
        return config;
    }

    // The product's tracker: local services off.
    corvel::tracking::ProductTrackerImpl& Start(const corvel::tracking::TrackerConfig& config) {
        return Started(std::make_unique<corvel::tracking::ProductTrackerImpl>(config, m_Post.Function()));
    }
    corvel::tracking::ProductTrackerImpl& Start() { return Start(Config()); }
    corvel::tracking::ProductTrackerImpl& Start(const corvel::tracking::TrackerConfig& config,
                                                corvel::tracking::LocalServices local) {
        return Started(
            std::make_unique<corvel::tracking::ProductTrackerImpl>(config, m_Post.Function(), std::move(local)));
    }

    // Ends the tracker: its teardown flush, then the SDK's close.
    void Stop() {
        m_Tracker.reset();
        cv_analytics::Sdk::Shutdown();
    }

    // Everything stored so far: delivered, then still queued.
    std::vector<Json::Value> Stored() const {
        auto records = m_Post.Delivered();
        for (auto& record : Queued()) records.push_back(record);
        return records;
    }

    // For trackers the test does not own (through the holder): the folder
    // their settings go to is removed after the test.
    void RememberSettingsFolder(const std::string& appName) {
        corvel::tracking::LocalSettings settings;
        settings.ResolvePaths(appName, Utils::ParentFolder(platform::GetModulePath()),
                              corvel::tracking::LocalSettings::DefaultBaseFolder());
        m_SettingsFolders.push_back(settings.m_SettingsDirectory);
    }

    static void RemoveFolder(const std::wstring& folder) {
        if (folder.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(folder), ignored);
    }

    corvel::tracking::ProductTrackerImpl& Started(std::unique_ptr<corvel::tracking::ProductTrackerImpl> tracker) {
        m_Tracker = std::move(tracker);
        m_Tracker->init();
        m_SettingsFolders.push_back(m_Tracker->Settings().m_SettingsDirectory);
        return *m_Tracker;
    }

    testsupport::TempFolder m_Data;
    std::string m_AppName;
    CapturingPost m_Post;
    std::unique_ptr<corvel::tracking::ProductTrackerImpl> m_Tracker;
    std::vector<std::wstring> m_SettingsFolders;
};

}  // namespace trackertest
