#pragma once

class TRobot;
class TTextFile;

// Told after each step of a paced replay, with the robot where the step
// left it and the length of path the step walked.
class StepPace {
public:
    virtual ~StepPace() = default;
    virtual void stepped(const TRobot& robot, double length) = 0;
};

// Reads the open command file to its end: F steps, L and R turn, every
// other character is skipped. With a pace, each step is the robot's own FD
// and the pace is told of it; the picture is the same.
void replayCommands(TTextFile& file, TRobot& robot, double step, double left, double right,
                    StepPace* pace = nullptr);
