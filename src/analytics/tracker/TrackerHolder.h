#pragma once
// The process's one product tracker, shared by every thread that reports.
#include "analytics/sdk/RecordStore.h"
#include "analytics/tracker/ProductTracker.h"
#include "analytics/tracker/TrackerConfig.h"

#include <memory>

namespace corvel::tracking {

// Builds a tracker from config, runs its init (ignoring what it raises: the
// tracker stays as far as init got) and installs it, wrapped, as the held
// tracker. A tracker held before is released first, so that its teardown
// cannot end the new tracker's SDK instance. post replaces the HTTP upload
// (tests). A tracker still held when the process exits (nobody released
// it: analytics turned off by the command line after it was made) is
// released then, before the statics of this layer and of the SDK go.
void CreateTracker(const TrackerConfig& config, cv_analytics::PostFunction post = nullptr);

// The held tracker, or none. A caller keeps it alive for as long as it
// holds the pointer.
std::shared_ptr<ProductTracker> HeldTracker();

// Empties the holder; the tracker's teardown (its final flush) runs once
// the last user lets go, here when nobody else holds it. False when none
// was held.
bool ReleaseTracker();

}  // namespace corvel::tracking
