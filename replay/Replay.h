#pragma once

#include "platform/TextFile.h"

#include <cstdint>
#include <limits>

class TRobot;

// Told after each step of a paced replay, with the robot where the step
// left it, the length of path the step walked and the letter F, L or R it
// was (counted from 1). False stops the replay after that letter (the pace
// is to go on elsewhere); a stop asked for is thrown.
class StepPace {
public:
    virtual ~StepPace() = default;
    virtual bool stepped(const TRobot& robot, double length, std::uint64_t letter) = 0;
};

// What a pass needs of whoever watches it, handed to everything in the pass
// that reads, waits or steps: told of the reading and asked to serve the
// window while it waits (ReadMonitor), told of each step of a paced drawing
// (StepPace). A stop is asked by throwing from any of them.
class PassControl : public ReadMonitor, public StepPace {
public:
    // Whether the drawing's steps are paced, and so told one by one.
    virtual bool paced() const = 0;
};

// What a replay met: its steps, the letters F, L and R it read, and
// whether it skipped a lower-case f, l or r, the likeliest mistake in a
// command file.
struct ReplayCount {
    std::uint64_t steps = 0;
    std::uint64_t letters = 0;
    bool lowerCase = false;
    // For a file written by hand: how many lower-case f, l and r it skipped
    // and the byte of the first; the byte of the first command letter that
    // stands inside a word ("Filip"), where letters of text count as
    // commands too. -1 for none.
    std::uint64_t lowerLetters = 0;
    std::int64_t firstLower = -1, firstInWord = -1;
    bool halted = false; // the pace stopped it
};

// A replay with no letter limit.
constexpr std::uint64_t allLetters = std::numeric_limits<std::uint64_t>::max();

// Reads the open command file to its end, or until it has read `upto`
// letters F, L and R: F steps, L and R turn, every other character is
// skipped. With a pace, each step after the first `pacedFrom` letters is
// the robot's own FD and the pace is told of it; the picture is the same.
ReplayCount replayCommands(TTextFile& file, TRobot& robot, double step, double left, double right,
                           StepPace* pace = nullptr, std::uint64_t upto = allLetters,
                           std::uint64_t pacedFrom = 0);
