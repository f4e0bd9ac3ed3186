#pragma once

/// \file pace.h
/// \brief Pace: how fast the robots draw (Rýchlosť kreslenia)

#include "export.h"

/// How fast a drawing is drawn, as the area's menu "Rýchlosť kreslenia"
/// offers it: at once ("Okamžite"), or each operation in its time, at 5000
/// ("Rýchlo"), 500 ("Stredne") or 50 ("Pomaly") pixels of path a second.
enum class Pace { instant, fast, medium, slow };

/// The clock a paced drawing waits on: the time, and a wait. A test hands
/// in its own, whose time runs as it says.
class ROBOT_API PaceClock {
public:
    virtual ~PaceClock() = default;
    virtual double seconds() = 0;
    virtual void sleep(double seconds) = 0;

    /// The system's monotonic clock.
    static PaceClock& system();
};
