#pragma once

#include "picture/Growing.h"

class ProgramTimeline;

// A program's drawing growing by its robot operations, as a file's grows
// by its F; the timeline outlives the growth.
class ProgramGrowth : public Growing {
public:
    ProgramGrowth(const ProgramTimeline& program, double seconds);

private:
    void clean(TSurface& surface) override;
    std::uint64_t advance(TSurface& surface, int frame) override;

    const ProgramTimeline& m_program;
    std::uint64_t m_at = 0;
};
