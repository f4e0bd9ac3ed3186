#pragma once

#include "api/angles.h"
#include "platform/Errors.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// The robot's arithmetic that needs no drawing surface: where a step ends,
// how a heading is kept in [0, 360), how far two points lie apart. The robot,
// its batched walk and the calibration's candidates all step through these,
// so that they reach the same points, bit for bit.

struct StepEnd {
    double x, y;
};

// Where a robot stands and where it looks: the one spelling of a robot's
// state that the replays, the pass, the timeline and the window share.
struct RobotPose {
    double x = 0, y = 0, heading = 0;
    bool operator==(const RobotPose&) const = default;
};

// A step of D pixels from (x, y) along a heading with this sine and cosine
// (of heading * RAD); y grows downward, the heading 0 points up.
inline StepEnd stepEnd(double x, double y, double D, double sinH, double cosH) {
    return {x + D * sinH, y - D * cosH};
}

// Within a turn of [0, 360): a heading there turned by less than a turn.
inline double nearHeading(double ANGLE) {
    while (ANGLE < 0)
        ANGLE += 360;
    while (ANGLE >= 360)
        ANGLE -= 360;
    return ANGLE;
}

// The heading in [0, 360) that ANGLE points along.
inline double normalHeading(double ANGLE) {
    // Adding or subtracting 360 gives the expected result for every heading
    // a program turns through; a remainder first keeps huge ones from
    // taking forever (or for ever, once 360 no longer changes them).
    constexpr double loopLimit = 360.0 * 1024;
    if (!(ANGLE >= -loopLimit && ANGLE <= loopLimit)) [[unlikely]] {
        if (std::isinf(ANGLE)) throw EInvalidOp();
        ANGLE = std::fmod(ANGLE, 360.0); // NaN stays NaN
    }
    return nearHeading(ANGLE);
}

inline double pointDistance(double x, double y, double ANYX, double ANYY) {
    return std::sqrt((ANYX - x) * (ANYX - x) + (ANYY - y) * (ANYY - y));
}

// Runs of one letter in one exact step.
//
// Between two powers of two (one binade: the same sign and exponent) the
// doubles lie evenly, u apart, and every one is a multiple of u. So v + d,
// rounded to nearest, is v plus d rounded to a multiple of u: the same
// increment δ at every step while the results stay in the binade. Only a
// tie (d halfway between two multiples) depends on v, and it rounds to the
// even multiple: once a result rounded inside the binade is even, every
// later one is, and the increment is again one δ. So with v₁, v₂, v₃ three
// plain steps inside one binade, δ = v₃ − v₂ (exact), and every further step
// adds δ exactly: k more end on v₃ + k·δ, itself exact while it stays in the
// binade (k·δ is a multiple of u below 2^53·u). The binade's lower edge is
// kept out, since the spacing below it is finer; zero, subnormals,
// infinities and NaN are left to plain steps. The argument rests on IEEE
// rounding alone, no library function.
namespace runs {

// The sign and the exponent: equal for two values of one binade.
inline std::uint64_t binadeOf(double v) {
    return std::bit_cast<std::uint64_t>(v) >> 52;
}
inline bool strictlyInside(double v) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    const std::uint64_t exponent = (bits >> 52) & 0x7FF;
    return exponent != 0 && exponent != 0x7FF && (bits & ((std::uint64_t(1) << 52) - 1)) != 0;
}

// How many more steps from v3 go on adding v3 − v2 exactly, with a magnitude
// that stays below `ceiling` too: 0 when v1, v2, v3 do not show it.
inline std::uint64_t steadyFor(double v1, double v2, double v3,
                               double ceiling = std::numeric_limits<double>::infinity()) {
    if (binadeOf(v1) != binadeOf(v2) || binadeOf(v2) != binadeOf(v3) || !strictlyInside(v2) ||
        !strictlyInside(v3))
        return 0;
    const double delta = v3 - v2;
    if (delta == 0) return std::numeric_limits<std::uint64_t>::max();
    const double edge =
        std::abs(std::bit_cast<double>(std::bit_cast<std::uint64_t>(v3) & 0xFFF0000000000000u));
    const double magnitude = std::abs(v3), by = std::abs(delta);
    // Away from zero up to the next power of two (or the ceiling), toward
    // zero down to this one; both differences are exact.
    const double room =
        (delta > 0) == (v3 > 0) ? std::min(2 * edge, ceiling) - magnitude : magnitude - edge;
    if (!(room > 0)) return 0;
    const double q = room / by;
    if (q >= 0x1p62) return std::uint64_t(1) << 62;
    std::uint64_t k = std::uint64_t(q);
    // Strictly inside: k·δ short of the room (exact, so the test is).
    while (k > 0 && double(k) * by >= room)
        --k;
    return k;
}

// n steps of (x, y) by (dx, dy), as n plain additions give them.
inline void stepRun(double& x, double& y, double dx, double dy, std::uint64_t n) {
    while (n >= 4) {
        const double x1 = x + dx, y1 = y + dy;
        const double x2 = x1 + dx, y2 = y1 + dy;
        x = x2 + dx;
        y = y2 + dy;
        n -= 3;
        const std::uint64_t k = std::min({n, steadyFor(x1, x2, x), steadyFor(y1, y2, y)});
        if (k == 0) continue;
        x += double(k) * (x - x2);
        y += double(k) * (y - y2);
        n -= k;
    }
    for (; n > 0; --n) {
        x += dx;
        y += dy;
    }
}

// n turns of a heading in [0, 360) by `by` (|by| < 360) kept there by
// nearHeading, as n plain turns give it. Exact steps only while no turn
// wraps, which nearHeading then leaves alone.
inline double turnRun(double heading, double by, std::uint64_t n) {
    while (n >= 4) {
        const double r1 = heading + by, h1 = nearHeading(r1);
        const double r2 = h1 + by, h2 = nearHeading(r2);
        const double r3 = h2 + by, h3 = nearHeading(r3);
        heading = h3;
        n -= 3;
        if (h2 != r2 || h3 != r3) continue;
        const std::uint64_t k = std::min(n, steadyFor(h1, h2, h3, 360.0));
        if (k == 0) continue;
        heading += double(k) * (h3 - h2);
        n -= k;
    }
    for (; n > 0; --n)
        heading = nearHeading(heading + by);
    return heading;
}

} // namespace runs
