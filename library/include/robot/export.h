#pragma once

/// \file export.h
/// \brief What the library exports (ROBOT_API)

/// Marks what the robot library offers a program; every other name of it
/// stays inside.
#define ROBOT_API __attribute__((visibility("default")))
