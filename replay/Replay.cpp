#include "replay/Replay.h"

#include "platform/TextFile.h"
#include "platform/VectorState.h"
#include "robot/BatchedWalk.h"
#include "robot/RobotUnit.h"

#include <cmath>

namespace {
struct Reached {}; // the letter limit: the rest of the file is not read

template <class Turtle>
ReplayCount replay(TTextFile& file, Turtle& turtle, double step, double left, double right,
                   std::uint64_t upto) {
    ReplayCount count;
    if (upto == 0) return count;
    const auto letter = [&] {
        if (++count.letters == upto) throw Reached{};
    };
    try {
        file.ReadAll([&](char c) {
            switch (c) {
            case 'F':
                ++count.steps;
                turtle.FD(step);
                letter();
                break;
            case 'L':
                turtle.LT(left);
                letter();
                break;
            case 'R':
                turtle.RT(right);
                letter();
                break;
            case 'f':
            case 'l':
            case 'r':
                count.lowerCase = true;
                break;
            default:
                break;
            }
        });
    } catch (const Reached&) {
    }
    return count;
}
// The robot itself, each step told to the pace; turns take no time.
struct PacedTurtle {
    TRobot& robot;
    StepPace& pace;
    double length;
    void FD(double step) {
        robot.FD(step);
        pace.stepped(robot, length);
    }
    void LT(double angle) { robot.LT(angle); }
    void RT(double angle) { robot.RT(angle); }
};
} // namespace

ReplayCount replayCommands(TTextFile& file, TRobot& robot, double step, double left, double right,
                           StepPace* pace, std::uint64_t upto) {
    // The area was just filled by the raster library.
    clearUpperVectorState();
    if (pace) {
        PacedTurtle paced{robot, *pace, std::abs(step)};
        return replay(file, paced, step, left, right, upto);
    }
    if (BatchedWalk::canWalk(robot)) {
        BatchedWalk walk(robot);
        return replay(file, walk, step, left, right, upto);
    }
    return replay(file, robot, step, left, right, upto);
}
