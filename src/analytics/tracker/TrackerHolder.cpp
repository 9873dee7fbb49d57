#include "analytics/tracker/TrackerHolder.h"

#include "analytics/tracker/ProductTrackerWrapper.h"

#include <cstdlib>
#include <mutex>

namespace corvel::tracking {

namespace {
std::mutex g_HolderLock;
std::shared_ptr<ProductTracker> g_Tracker;

std::shared_ptr<ProductTracker> TakeHeld() {
    std::lock_guard<std::mutex> lock(g_HolderLock);
    return std::move(g_Tracker);
}

void ReleaseAtExit() { ReleaseTracker(); }

// Left to the destruction of the statics, the held tracker's teardown
// (its last flush, the SDK's close) would run in whatever order the
// translation units happened to get, possibly after the SDK's instance is
// gone. A function registered with atexit after those statics were made
// runs before any of them is destroyed.
void ReleaseHeldTrackerAtExit() {
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(ReleaseAtExit); });
}
}  // namespace

void CreateTracker(const TrackerConfig& config, cv_analytics::PostFunction post) {
    ReleaseHeldTrackerAtExit();
    // Destroyed outside the lock: a teardown may wait on the network.
    TakeHeld().reset();
    auto tracker = std::make_unique<ProductTrackerImpl>(config, std::move(post));
    try {
        tracker->init();
    } catch (...) {
        // A tracker whose init failed is still installed; its events then
        // raise inside it or find no SDK, and store nothing.
    }
    auto wrapper = std::make_shared<ProductTrackerWrapper>(std::move(tracker));
    std::lock_guard<std::mutex> lock(g_HolderLock);
    g_Tracker = std::move(wrapper);
}

std::shared_ptr<ProductTracker> HeldTracker() {
    std::lock_guard<std::mutex> lock(g_HolderLock);
    return g_Tracker;
}

bool ReleaseTracker() {
    std::shared_ptr<ProductTracker> held = TakeHeld();
    return held != nullptr;
}

}  // namespace corvel::tracking
