#include "platform/Time.h"

#include <stdlib.h>
#include <time.h>

namespace platform {

LocalTime GetLocalTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm parts{};
    localtime_r(&now.tv_sec, &parts);
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                     parts.tm_min,         parts.tm_sec,     static_cast<int>(now.tv_nsec / 1000000)};
}

void SetTimeZoneRule(const std::wstring& rule) {
    if (rule.empty()) {
        ::unsetenv("TZ");
    } else {
        const std::string narrow(rule.begin(), rule.end());  // TZ rules are ASCII
        ::setenv("TZ", narrow.c_str(), 1);
    }
    // localtime_r reads the zone once; tzset makes it read it again.
    ::tzset();
}

namespace {
// The last year a SYSTEMTIME can hold.
constexpr int kMaxYear = 30827;
}  // namespace

LocalTime ToLocalTime(int64_t secondsSinceEpoch) {
    const time_t seconds = static_cast<time_t>(secondsSinceEpoch);
    tm parts{};
    // Far-off counts give a year that does not fit an int once 1900 is
    // added; Windows cannot convert them either.
    if (!localtime_r(&seconds, &parts) || parts.tm_year > kMaxYear - 1900) return LocalTime{0, 0, 0, 0, 0, 0, 0};
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, 0};
}

uint32_t GetTickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec / 1000000);
    return static_cast<uint32_t>(ms);
}

}  // namespace platform
