#include "analytics/tracker/TrackerHolder.h"

#include "analytics/tracker/ProductTrackerWrapper.h"

#include <mutex>

namespace corvel::tracking {

namespace {
std::mutex g_HolderLock;
std::shared_ptr<ProductTracker> g_Tracker;

std::shared_ptr<ProductTracker> TakeHeld() {
    std::lock_guard<std::mutex> lock(g_HolderLock);
    return std::move(g_Tracker);
}
}  // namespace

void CreateTracker(const TrackerConfig& config, cv_analytics::PostFunction post) {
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
