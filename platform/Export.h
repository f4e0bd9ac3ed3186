#pragma once

// What the robot library offers a program: every other symbol stays inside.
#define ROBOT_API __attribute__((visibility("default")))
