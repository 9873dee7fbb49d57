#pragma once
// Status values (doubles) as the integers the window uses. Values come
// from other programs, so none of these conversions is left undefined.
#include <cmath>
#include <cstdint>

// Truncated toward zero into the 32-bit range (held at its ends); not a
// number gives 0.
inline int32_t StatusValueToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Truncated toward zero and kept in its low 32 bits, as a negative value's
// two's complement is (values beyond 64 bits held at that range first).
inline int32_t StatusValueTo32Bits(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kLimit = 9223372036854775807.0;
    const int64_t whole = value >= kLimit ? INT64_MAX : value <= -kLimit ? INT64_MIN : static_cast<int64_t>(value);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}
