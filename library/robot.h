#pragma once

// Everything a robot program needs: the robot (TRobot, MYIMAGE, SETIMAGE,
// RAD, DEG, the colours), the window it draws in (TRobotWindow), and for a
// program with windows of its own the application, the form and the image
// control.
#include "mainwindow/RobotWindow.h"
#include "platform/Forms.h"
#include "platform/Image.h"
#include "robot/RobotUnit.h"
