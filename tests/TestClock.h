#pragma once

#include "view/PaceClock.h"

#include <functional>

// Simulated time: a sleep of the paced drawing moves it on at once, and the
// test looks at the window at the moments it chooses.
class TestClock : public PaceClock {
public:
    double seconds() override { return now; }
    // The window is looked at as the drawing starts to wait.
    void sleep(double s) override {
        if (onSleep) onSleep(now);
        now += s;
    }
    double now = 0;
    std::function<void(double)> onSleep;
};
