#pragma once

/// \file robot.h
/// \brief Everything a robot program needs, in one include
///
/// The robot (TRobot, MYIMAGE, SETIMAGE, RAD, DEG, the colours, the errors
/// it throws) and the window it draws in (TRobotWindow, Pace). It brings no
/// toolkit header: a program with windows of its own includes
/// <robot/forms.h> too.
///
/// TRobot moves over a white drawing area in real pixel coordinates (x to
/// the right, y down; the heading in degrees, 0 up, turning right adds)
/// and draws behind it while its pen is down. Every operation is virtual:
/// a robot of one's own that overrides SETXY changes FD, SETX and SETY too.
/// TRobotWindow shows the drawing area ("Kresliaca plocha") with its menu
/// in Slovak: "Uložiť obrázok…", "Uložiť animáciu…", "Kopírovať obrázok",
/// "Tlačiť…", "Rýchlosť kreslenia", "Ukázať robota", "Časová os",
/// "Pôvodná veľkosť".
///
/// A first program:
///
///     #include <robot/robot.h>
///     int main(int argc, char** argv) {
///         TRobotWindow okno(argc, argv);  // one 1048 x 660 drawing area
///         TRobot r;                       // its centre, heading 0
///         for (int i = 0; i < 4; ++i) { r.FD(100); r.RT(90); }
///         return okno.Run();              // until the window is closed; 0
///     }
///
/// Built with CMake (find_package(Robot 2.0 REQUIRED), then
/// target_link_libraries(app PRIVATE Robot::robot)) or with
/// g++ stvorec.cpp -o stvorec $(pkg-config --cflags --libs robot).
/// ROBOT_OUTPUT=stvorec.png ./stvorec writes the picture without a window.
///
/// A program can listen too: okno.onKey("Left", ...), okno.onClick(...),
/// okno.onTimer(100, ...) and okno.askNumber("Koľko strán?", 5) (see
/// TRobotWindow); ROBOT_EVENTS replays a session of keys, clicks, time and
/// answers without a window, and ROBOT_RECORD records one in the window.
/// Slovak lessons are in /usr/share/doc/librobot-dev/examples.

#if __cplusplus < 202002L
#error "robot.h potrebuje C++20: prekladajte s -std=c++20 (pkg-config --cflags robot ho pridá)"
#else
#include "angles.h"
#include "colors.h"
#include "errors.h"
#include "pace.h"
#include "turtle.h"
#include "window.h"
#endif
