// The analytics exit guarantees, in a short form of the reliability
// benchmark: a release bounded while the endpoint is down or hangs, every
// record staged, and the next run delivering them once.
#include "analytics/ExitReliability.h"

namespace {

constexpr int kTasks = 30;

using reliability::ExitReliability;

TEST_P(ExitReliability, ReleaseIsBoundedAndNothingIsLost) {
    ExpectNothingLost(Measure(GetParam(), kTasks), kTasks);
}

INSTANTIATE_TEST_SUITE_P(Endpoint, ExitReliability, testing::Values("down", "hanging"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
