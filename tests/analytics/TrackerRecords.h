/*
 * Helpers that turn what the tracking layer stored into JSON values. CapturingPost hands out
 * upload functions whose copies all share one mutex-guarded state. Each call decodes the body,
 * parses the batch, and keeps its records only while the set status is 200, while Posts counts
 * every call. Queued parses the SDK's still-queued texts, and EventsNamed and OfType filter such
 * lists by type and event name, keeping their order.
 */
#pragma once
// Reading what the tracking layer stored: records posted through a
// capturing upload function (decoded end to end) and records still queued.
#include "BodyDecoder.h"
#include "analytics/sdk/RecordStore.h"
#include "analytics/sdk/Sdk.h"

#include <json/json.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace trackertest {

inline Json::Value ParseJson(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // A parse failure is a non-fatal test failure showing at most 200 characters of the text; the
    // caller still gets a null value and carries on.
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
        ADD_FAILURE() << "not JSON (" << errors << "): " << text.substr(0, 200);
    return value;
}

// An upload stand-in that answers a fixed status and keeps every record of
// every body it was given, decoded independently of the encoder.
class CapturingPost {
public:
    // The state sits behind a shared_ptr so the functions handed out keep it alive and share it
    // with this object, whichever outlives the other.
    explicit CapturingPost(long status = 200) : m_State(std::make_shared<State>()) { m_State->status = status; }

    cv_analytics::PostFunction Function() const {
        auto state = m_State;
        return [state](const std::string&, const std::string& body, const cv_analytics::HeaderList&,
                       const std::string&) {
            // Parsed before the lock, so a body that is not JSON still counts as a post but adds
            // no records.
            const Json::Value batch = ParseJson(bodydecoder::DecodeBody(body));
            std::lock_guard<std::mutex> lock(state->mutex);
            ++state->posts;
            // A refused post is counted, but its records are dropped, matching the failure the
            // uploader is told about.
            if (state->status == 200)
                for (const auto& record : batch) state->records.push_back(record);
            return cv_analytics::PostResponse{state->status, state->status == 200 ? "ok" : "refused"};
        };
    }
    void SetStatus(long status) {
        std::lock_guard<std::mutex> lock(m_State->mutex);
        m_State->status = status;
    }
    int Posts() const {
        std::lock_guard<std::mutex> lock(m_State->mutex);
        return m_State->posts;
    }
    std::vector<Json::Value> Delivered() const {
        std::lock_guard<std::mutex> lock(m_State->mutex);
        return m_State->records;
    }

private:
    struct State {
        std::mutex mutex;
        long status = 200;
        int posts = 0;
        std::vector<Json::Value> records;
    };
    std::shared_ptr<State> m_State;
};

inline std::vector<Json::Value> Queued() {
    std::vector<Json::Value> records;
    for (const auto& text : cv_analytics::Sdk::QueuedRecords()) records.push_back(ParseJson(text));
    return records;
}

// The "track" records of one event, in order.
inline std::vector<Json::Value> EventsNamed(const std::vector<Json::Value>& records, const std::string& event) {
    std::vector<Json::Value> found;
    for (const auto& record : records)
        if (record["type"].asString() == "track" && record["event"].asString() == event) found.push_back(record);
    return found;
}

inline std::vector<Json::Value> OfType(const std::vector<Json::Value>& records, const std::string& type) {
    std::vector<Json::Value> found;
    for (const auto& record : records)
        if (record["type"].asString() == type) found.push_back(record);
    return found;
}

}  // namespace trackertest
