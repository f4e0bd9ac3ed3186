#pragma once

/// \file window.h
/// \brief TRobotWindow: the window a program's robots draw in

#include "export.h"
#include "pace.h"

#include <memory>

class TForm;
class TImage;

/// The window of a program that draws with robots: the application, one
/// window and its drawing area ("Kresliaca plocha"), which the program's
/// first robot binds by itself. It shows the area with its menu (save,
/// copy, print, the pace, the robot, the timeline, the animation, the zoom)
/// once Run() is reached, or as soon as the robots draw at a pace.
///
///     TRobotWindow okno(argc, argv);
///     TRobot r;
///     r.FD(100);
///     return okno.Run();
///
/// With ROBOT_OUTPUT=FILE in the environment no window opens and no
/// display is needed: Run() writes what the robots drew to FILE (PNG, SVG,
/// or with .gif the drawing growing as an animation) and returns 0, or says
/// on standard error why it could not and returns 1. FILE ends in .png,
/// .svg or .gif and is not the program itself, else the program ends at
/// once with status 1, as it does for an animation that cannot fit in
/// memory.
///
/// Whatever the program does, its window answers. Its close box ends the
/// program at once (status 0), also in a loop that never ends; Escape stops
/// the robots' drawing, and the window then stays with what was drawn until
/// it is closed, which ends the program. A program drawing at once for more
/// than a second shows its window and how far it has got. An exception the
/// program does not catch is shown over the drawing, in Slovak with the
/// operation that raised it, until the window is closed (status 1; with
/// ROBOT_OUTPUT the picture so far is written and the error said on
/// standard error). A program that ends without reaching Run() is told on
/// standard error what to write; with ROBOT_OUTPUT it ends with status 1.
/// What the timeline keeps of the drawing has a budget of a quarter of the
/// memory the process may take: past it the drawing goes on, and the
/// timeline keeps the first operations and the whole picture.
class ROBOT_API TRobotWindow {
public:
    /// An area of width x height pixels; at most one window in a program,
    /// made before its robots, in the thread that drives them. Throws
    /// std::invalid_argument for a size out of 1..16384, and
    /// std::logic_error for a second window. The window fits the screen
    /// and holds its menu, the area shown smaller or larger, its size as
    /// asked.
    TRobotWindow(int& argc, char** argv, int width = 1048, int height = 660);
    /// The same, the pace timed by a clock of one's own (a test's).
    TRobotWindow(int& argc, char** argv, int width, int height, PaceClock& clock);
    ~TRobotWindow();
    TRobotWindow(const TRobotWindow&) = delete;
    TRobotWindow& operator=(const TRobotWindow&) = delete;

    /// The robots draw from now on at this pace ("Rýchlosť kreslenia"): at
    /// once (the default), or each operation as it happens, the window
    /// shown. The menu changes it while they draw; Space pauses, Escape
    /// stops the drawing.
    void setPace(Pace pace);
    /// The robot is shown over the drawing ("Ukázať robota").
    void showRobot(bool shown);

    /// Shows the window until it is closed and returns 0; what the robots
    /// drew until now can be walked on the timeline ("Časová os") and saved
    /// as an animation. With ROBOT_OUTPUT it writes that file instead (0,
    /// or 1 when it cannot); with neither a display nor ROBOT_OUTPUT it says
    /// so and returns 1. What the robots draw after it is kept for the next
    /// Run().
    int Run();

    /// The window and the image control the robots draw on; what a program
    /// with <robot/forms.h> may look at.
    TForm* form() const;
    TImage* image() const;

    struct Window;

private:
    std::unique_ptr<Window> m_window;
};
