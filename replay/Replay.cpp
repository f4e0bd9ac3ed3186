#include "replay/Replay.h"

#include "platform/TextFile.h"
#include "platform/VectorState.h"
#include "robot/BatchedWalk.h"
#include "robot/RobotUnit.h"

#include <cmath>

namespace {
template <class Turtle>
void replay(TTextFile& file, Turtle& turtle, double step, double left, double right) {
    file.ReadAll([&](char c) {
        switch (c) {
        case 'F':
            turtle.FD(step);
            break;
        case 'L':
            turtle.LT(left);
            break;
        case 'R':
            turtle.RT(right);
            break;
        default:
            break;
        }
    });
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

void replayCommands(TTextFile& file, TRobot& robot, double step, double left, double right,
                    StepPace* pace) {
    // The area was just filled by the raster library.
    clearUpperVectorState();
    if (pace) {
        PacedTurtle paced{robot, *pace, std::abs(step)};
        replay(file, paced, step, left, right);
    } else if (BatchedWalk::canWalk(robot)) {
        BatchedWalk walk(robot);
        replay(file, walk, step, left, right);
    } else {
        replay(file, robot, step, left, right);
    }
}
