/*
 * Drives a robot through a command file, turning its letters into calls of FD, LT and RT. One
 * template does the reading; the function at the end picks what it drives, a batched walk where
 * the robot allows one and otherwise the robot itself.
 */
#include "mainwindow/Replay.h"

#include "platform/TextFile.h"
#include "platform/VectorState.h"
#include "robot/BatchedWalk.h"
#include "robot/RobotUnit.h"

namespace {
// Whatever is passed as the turtle needs just those three calls.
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
} // namespace

void replayCommands(TTextFile& file, TRobot& robot, double step, double left, double right) {
    // The area was just filled by the raster library.
    clearUpperVectorState();
    if (BatchedWalk::canWalk(robot)) {
        BatchedWalk walk(robot);
        replay(file, walk, step, left, right);
    } else {
        replay(file, robot, step, left, right);
    }
}
