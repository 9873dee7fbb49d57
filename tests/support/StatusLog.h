#pragma once
// What a worker (a downloader, a package or uninstaller runner, the
// orchestrator) reported, as its receiver saw it: each code with its value,
// text, moment and thread. A test waits for the final code and may answer
// 1005 as the orchestrator does, with Start from inside the callback.
#include "download/StatusCallback.h"
#include "platform/Thread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

struct Status {
    int32_t code = 0;
    double value = 0.0;
    std::wstring text;
    std::chrono::steady_clock::time_point at;
    int64_t wallSecond = 0;  // whole seconds of the wall clock, as the downloaders count them
    uint32_t thread = 0;
};

class StatusLog {
public:
    // The receiver to hand to a downloader; it must not outlive this log.
    StatusCallback Callback() {
        return [this](int32_t code, double value, const wchar_t* text) {
            std::function<void()> answer;
            {
                std::lock_guard<std::mutex> lock(m_Lock);
                m_Statuses.push_back({code, value, text ? text : L"", std::chrono::steady_clock::now(),
                                      std::chrono::duration_cast<std::chrono::seconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count(),
                                      platform::CurrentThreadId()});
                if (code == DownloadCode::kRetryAsked) answer = m_RetryAnswer;
            }
            m_Changed.notify_all();
            if (answer) answer();
        };
    }

    // What the receiver does on 1005, on the reporting thread (typically
    // the downloader's Start).
    void AnswerRetryWith(std::function<void()> answer) {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_RetryAnswer = std::move(answer);
    }

    // Waits until count reports with code have arrived; false when the
    // limit passed first.
    bool WaitForCode(int32_t code, std::chrono::milliseconds limit, size_t count = 1) {
        std::unique_lock<std::mutex> lock(m_Lock);
        return m_Changed.wait_for(lock, limit, [&] {
            return static_cast<size_t>(std::count_if(m_Statuses.begin(), m_Statuses.end(),
                                                     [&](const Status& s) { return s.code == code; })) >= count;
        });
    }

    // Waits until the reports so far hold code (any of codes); false when
    // the limit passed first.
    bool WaitForAnyCode(std::initializer_list<int32_t> codes, std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(m_Lock);
        return m_Changed.wait_for(lock, limit, [&] {
            return std::any_of(m_Statuses.begin(), m_Statuses.end(), [&](const Status& s) {
                return std::find(codes.begin(), codes.end(), s.code) != codes.end();
            });
        });
    }

    // Waits until a progress report of at least minimum has arrived; false
    // when the limit passed first.
    bool WaitForProgress(double minimum, std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(m_Lock);
        return m_Changed.wait_for(lock, limit, [&] {
            return std::any_of(m_Statuses.begin(), m_Statuses.end(), [&](const Status& s) {
                return s.code == DownloadCode::kProgress && s.value >= minimum - 1e-9;
            });
        });
    }

    // Waits until count final codes (1003, 1004, or 1005 when it is not
    // answered) have arrived; false when the limit passed first.
    bool WaitForFinal(std::chrono::milliseconds limit = std::chrono::seconds(60), size_t count = 1) {
        std::unique_lock<std::mutex> lock(m_Lock);
        return m_Changed.wait_for(lock, limit, [&] { return FinalCount() >= count; });
    }

    std::vector<Status> Statuses() const {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Statuses;
    }

    // Every code in order, progress included.
    std::vector<int32_t> AllCodes() const {
        std::vector<int32_t> codes;
        for (const Status& status : Statuses()) codes.push_back(status.code);
        return codes;
    }

    // The codes in order, without the progress reports.
    std::vector<int32_t> Codes() const {
        std::vector<int32_t> codes;
        for (const Status& status : Statuses())
            if (status.code != DownloadCode::kProgress) codes.push_back(status.code);
        return codes;
    }

    // The reports other than progress, as "code value text" for messages.
    std::vector<Status> Milestones() const {
        std::vector<Status> statuses = Statuses();
        statuses.erase(std::remove_if(statuses.begin(), statuses.end(),
                                      [](const Status& s) { return s.code == DownloadCode::kProgress; }),
                       statuses.end());
        return statuses;
    }

    std::vector<double> Progress() const {
        std::vector<double> values;
        for (const Status& status : Statuses())
            if (status.code == DownloadCode::kProgress) values.push_back(status.value);
        return values;
    }

private:
    size_t FinalCount() const {
        return static_cast<size_t>(std::count_if(m_Statuses.begin(), m_Statuses.end(), [&](const Status& s) {
            return s.code == DownloadCode::kComplete || s.code == DownloadCode::kFailed ||
                   (s.code == DownloadCode::kRetryAsked && !m_RetryAnswer);
        }));
    }

    mutable std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::vector<Status> m_Statuses;
    std::function<void()> m_RetryAnswer;
};

}  // namespace testsupport
