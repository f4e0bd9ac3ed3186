#pragma once

#include "mainwindow/Pace.h"
#include "mainwindow/PaceClock.h"
#include "platform/Export.h"

#include <memory>

class TForm;
class TImage;

// The window of a program that draws with robots: the application, one main
// form and one image control, which the program's first robot binds by
// itself. It shows the drawing area with its menu (save, copy, print, the
// pace, the robot, the timeline, the animation, the zoom) once Run() is
// reached, or as soon as the robots draw at a pace.
//
//     TRobotWindow okno(argc, argv);
//     TRobot r;
//     r.FD(100);
//     return okno.Run();
//
// With ROBOT_OUTPUT=FILE in the environment no window opens and no display
// is needed: Run() writes what the robots drew to FILE (PNG, SVG, or with
// .gif the drawing growing as an animation) and returns 0, or says on
// standard error why it could not and returns 1.
class ROBOT_API TRobotWindow {
public:
    // An area of width x height pixels; at most one window in a program.
    // Throws std::invalid_argument for a size out of 1..16384, and
    // std::logic_error for a second window.
    TRobotWindow(int& argc, char** argv, int width = 1048, int height = 660);
    // The same, the pace timed by a clock of one's own (a test's).
    TRobotWindow(int& argc, char** argv, int width, int height, PaceClock& clock);
    ~TRobotWindow();
    TRobotWindow(const TRobotWindow&) = delete;
    TRobotWindow& operator=(const TRobotWindow&) = delete;

    // The robots draw from now on at this pace ("Rýchlosť kreslenia"):
    // at once (the default), or each operation as it happens, the window
    // shown. The menu changes it while they draw; Space pauses, Escape draws
    // the rest at once.
    void setPace(Pace pace);
    // The robot is shown over the drawing ("Ukázať robota").
    void showRobot(bool shown);

    // Shows the window until it is closed and returns 0; what the robots
    // drew until now can be walked on the timeline ("Časová os") and saved
    // as an animation. With ROBOT_OUTPUT it writes that file instead (0, or
    // 1 when it cannot); with neither a display nor ROBOT_OUTPUT it says so
    // and returns 1.
    int Run();

    // The form and the image control the robots draw on.
    TForm* form() const;
    TImage* image() const;

private:
    struct Window;
    std::unique_ptr<Window> m_window;
};
