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
    // Whether a "Set.ini" beside the running program may name the settings
    // file (the installed product's set.ini does). A program that runs
    // elevated leaves it off: a file that any program of the user can drop
    // beside it (in a Downloads folder) would choose where it writes.
    bool programSettingsFile = true;
};

}  // namespace corvel::tracking
