#pragma once

#include "platform/Errors.h"

#include <cmath>
#include <cstdint>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Rounds to the nearest whole number, ties to even, as the runtime's Round
// does. A value outside the 64-bit range (NaN and infinities included) is
// the runtime's "Invalid floating point operation".
inline std::int64_t roundToInt64(double value) {
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!(std::fabs(value) < limit)) [[unlikely]] {
        if (value == -limit) return INT64_MIN;
        throw EInvalidOp();
    }
#if defined(__x86_64__)
    // One instruction: the processor rounds to nearest even by default.
    return _mm_cvtsd_si64(_mm_set_sd(value));
#else
    return std::llrint(value);
#endif
}
