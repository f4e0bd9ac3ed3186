#pragma once

class TRobot;
class TTextFile;

// Reads the open command file to its end: F steps, L and R turn, every
// other character is skipped.
void replayCommands(TTextFile& file, TRobot& robot, double step, double left, double right);
