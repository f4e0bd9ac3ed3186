#pragma once

#include "platform/Errors.h"

#include <cstdint>

// Rounds to the nearest whole number, ties to even, as the runtime's Round
// does. A value outside the 64-bit range (NaN and infinities included) is
// the runtime's "Invalid floating point operation".
inline std::int64_t roundToInt64(double value) {
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!(value >= -limit && value < limit)) throw EInvalidOp();
    // Adding and removing 2^52 rounds ties to even in the default rounding
    // mode without a library call; larger magnitudes are whole already.
    constexpr double big = 4503599627370496.0; // 2^52
    if (value >= 0) {
        if (value < big) value = (value + big) - big;
    } else if (value > -big) {
        value = -((-value + big) - big);
    }
    return static_cast<std::int64_t>(value);
}
