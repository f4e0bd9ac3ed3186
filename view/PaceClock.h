#pragma once

#include "platform/Export.h"

// The clock of a paced drawing: the time, and a wait.
class ROBOT_API PaceClock {
public:
    virtual ~PaceClock() = default;
    virtual double seconds() = 0;
    virtual void sleep(double seconds) = 0;

    // The system's monotonic clock.
    static PaceClock& system();
};
