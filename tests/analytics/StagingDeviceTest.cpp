// A staging path that names a file without an end (a device) is not read
// into memory whole: the store goes on with what it has.
#include "analytics/sdk/RecordStore.h"

#include "analytics/BodyDecoder.h"

#include <gtest/gtest.h>

namespace {

TEST(StagingFile, AFileWithoutAnEndIsLeftUnread) {
    std::vector<std::string> bodies;
    cv_analytics::RecordStore store(
        "http://127.0.0.1:1/collect", L"/dev/zero",
        [&](const std::string&, const std::string& body, const cv_analytics::HeaderList&, const std::string&) {
            bodies.push_back(bodydecoder::DecodeBody(body));
            return cv_analytics::PostResponse{200, "ok"};
        });
    store.AddSerialized(R"({"r":"now"})");
    EXPECT_TRUE(store.FlushAll());
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], R"([{"r":"now"}])");
}

}  // namespace
