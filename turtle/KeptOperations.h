#pragma once

class CanvasLog;

// A log that keeps a program's drawing learns the robot's arithmetic, so
// that it keeps a step forward or a turn as the operation alone.
void keepRobotOperations(CanvasLog& log);
