#pragma once

#include "pass/Timeline.h"
#include "picture/Growing.h"

#include <cstdint>

class TSurface;

// A finished pass's drawing growing at an even pace of path, by its F:
// picture k of n is exactly what a pass cut off after the ⌈k·steps/n⌉-th F
// draws. The file is replayed once, picture by picture.
class Growth : public Growing {
public:
    // Growth over `seconds` (0 < seconds ≤ longestSeconds). Throws
    // EInOutError when the file is no longer what was drawn, then and at
    // any picture.
    Growth(const TimelineStart& start, double seconds);

private:
    void clean(TSurface& surface) override;
    std::uint64_t advance(TSurface& surface, int frame) override;

    TimelineStart m_start;
    // Where the replay stands, and the F among the letters read.
    RobotPlace m_at;
    std::uint64_t m_steps = 0;
};
