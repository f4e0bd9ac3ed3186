#pragma once

/// \file window.h
/// \brief TRobotWindow: the window a program's robots draw in

#include "export.h"
#include "pace.h"

#include <functional>
#include <memory>
#include <string>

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
///
/// A listening program's session (onKey, onClick, onTimer, the answers to
/// its questions) is replayed by ROBOT_EVENTS=FILE, a script of lines
///
///     key Left            # a key pressed and released, by its onKey name
///     click 300 200       # the left button at the area's point 300, 200
///     wait 250            # 250 ms of the program's clock: its timer fires
///     answer 7            # the answer to the next askNumber or askText
///
/// (`#` at the start of a line or after a space begins a comment; blank
/// lines are skipped), at Run(), on the program's own clock: no real time
/// passes. With ROBOT_OUTPUT the picture is written once the script has
/// ended (a timer fires only during a wait), without a display; with a
/// window the window then listens on. A line that is none of these ends
/// the program before anything is drawn (status 1), its number said. An
/// answer no question took is said on standard error. A listening
/// program's window keeps what a person did in it as such a script: its
/// menu saves it ("Uložiť záznam udalostí…"), and ROBOT_RECORD=FILE writes
/// it when the window is closed. Replayed, it gives the very picture the
/// window had.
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

    /// Listening: what the program does when a key is pressed, the area
    /// clicked or a time has passed. The handlers run in the program's
    /// thread, one at a time, from Run() on (and while a question waits);
    /// the window shows what a handler drew once it has returned, never
    /// half of it. What they draw is drawn at once: a handler that wants
    /// its drawing paced calls setPace itself, for the rest of that
    /// handler. Escape stops a handler that never returns, and the close
    /// box ends the program, as for any drawing.
    ///
    /// The key by its name as Qt spells it: "Left", "Right", "Up", "Down",
    /// "Space", "Return", "F1", a letter ("a", for A with or without
    /// Shift) or a digit ("7"). A second handler for the same key replaces
    /// the first; an empty one forgets the key. Throws
    /// std::invalid_argument for a name no key has, and for "Escape",
    /// which stops the drawing.
    void onKey(const std::string& key, std::function<void()> handler);
    /// The left button over the area, at the area's point x, y (pixels
    /// from its top-left corner, as the robots' coordinates).
    void onClick(std::function<void(double x, double y)> handler);
    /// Every `milliseconds` of the program's clock from now on, until
    /// stopTimer() or another onTimer. Throws std::invalid_argument for 0
    /// or a negative period. A handler slower than its period is called
    /// again as soon as it returns, once, not once for every period missed.
    void onTimer(int milliseconds, std::function<void()> handler);
    void stopTimer();

    /// Questions in a small window over the area (the program's window is
    /// shown for them): a number, read with a decimal point or comma as
    /// the user writes it (asked again, saying why, for a text that is no
    /// number), or a text. Cancelled, or with no one to ask (no display),
    /// the answer is byDefault.
    double askNumber(const std::string& question, double byDefault = 0);
    std::string askText(const std::string& question, const std::string& byDefault = "");

    /// The area white again; the robots stay where they are, as they are.
    void clear();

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
