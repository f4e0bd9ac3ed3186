#pragma once

#include "platform/Errors.h"

#include <cmath>

// The robot's arithmetic that needs no drawing surface: where a step ends,
// how a heading is kept in [0, 360), how far two points lie apart. The robot,
// its batched walk and the calibration's candidates all step through these,
// so that they reach the same points, bit for bit.

constexpr double RAD = 1.7453292519943296E-0002; // pi / 180
constexpr double DEG = 5.7295779513082321E+0001; // 180 / pi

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
