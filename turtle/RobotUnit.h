#pragma once

#include "api/turtle.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"
#include "turtle/Geometry.h"

// The same for a surface of a program without windows: the given one, or
// else the one the application offers (findSurface), whitened when bound.
void bindSurface(TSurface* surface);
// For whoever clears or reads a surface and has a robot draw on it: throws
// std::logic_error unless the robots draw on this very surface (bound).
void requireRobotSurface(const TSurface& surface);

// Where a robot stands and looks, as the replays and the window keep it.
inline RobotPose poseOf(const TRobot& robot) {
    return {robot.X(), robot.Y(), robot.H()};
}
