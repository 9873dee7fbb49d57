#pragma once
// What a product tracker is configured with before it is created.
#include <string>

namespace corvel::tracking {

struct TrackerConfig {
    std::string appName;     // required
    std::string appVersion;  // required
    std::string appStore;    // the distribution channel; required
    std::string dlAppId;     // optional, sent as "cv_dlapp_id"
    std::string dlAppVersion;  // optional, sent as "cv_dlapp_version"
    std::string logFilePath;   // empty: the default beside the settings file
    int edition = 0;           // CvEdition
    std::string serverUrl;     // empty: the built-in default (itself empty)
};

}  // namespace corvel::tracking
