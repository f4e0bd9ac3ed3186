#pragma once

#include "view/Pace.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

class CanvasLog;
class ProgramModel;
class PaceWatch;
class PictureMenu;
class TImage;
class QWidget;
struct RobotPose;
struct PictureServices;

// Watches a program's own code as it draws, before and between the
// window's Run(): a program is code nobody here controls, so whatever it
// does its window can be closed and its drawing stopped.
//
// At a pace each operation waits as a paced pass does (Space pauses, Ctrl+1
// to Ctrl+4 change the pace). At once, a program still drawing after a
// second shows its window and says how far it has got, and the window is
// served between its operations. Escape stops the drawing: the window then
// stays with what was drawn until it is closed, and the program ends. The
// close box ends the program at once, whatever it is doing.
//
// What is kept of the drawing (for the timeline, the animation and the SVG)
// has a budget; past it the program draws on and the timeline says what it
// kept.
class ProgramWatch {
public:
    struct Parts {
        QWidget& window;
        TImage& image;
        ProgramModel& model;
        PictureMenu& menu;
        const PictureServices& services;
        QString name; // the program's, as the notes name it
    };
    // Headless: there is no window to show (a picture is written instead,
    // or there is no display).
    ProgramWatch(Parts parts, bool headless);
    ~ProgramWatch();
    ProgramWatch(const ProgramWatch&) = delete;
    ProgramWatch& operator=(const ProgramWatch&) = delete;

    // A program shows its window after drawing this long at once.
    static constexpr double showAfterSeconds = 1;
    // What the kept drawing may take: a quarter of the memory this process
    // may still take (the system's available memory within ulimit), at
    // least 64 MiB; 1 GiB when nothing says.
    static std::size_t keptBudget();

    // The program's drawing is kept from now on (again after a Run()). A
    // handler's drawing is at once (unless it sets a pace itself) and shown
    // when it returns: the window is served only once it has drawn for
    // showAfterSeconds.
    void start(bool handler = false);
    // Run() shows the window: the drawing so far can be walked and saved.
    void end();
    // The pace chosen by the program or the menu, from now on.
    void setPace(Pace pace);

    // The program's own code is drawing: not in Run(), nor stopped.
    bool drawing() const { return m_started && !m_held; }
    // A paced drawing is being watched: the menu stays shut.
    bool pacing() const { return m_watch != nullptr; }

    // The window stays with what was drawn and the note over it, until it
    // is closed; then the program ends with this status.
    [[noreturn]] void hold(const QString& note, int status);
    // The error the program did not catch, said over the window as hold()
    // does; the words for it.
    QString failure(const std::exception_ptr& error) const;
    // Ends the process at once, its output flushed: nothing of the program
    // runs after it, no destructor and no handler.
    [[noreturn]] static void endProcess(int status);
    // Shows the window with the keys: without a window manager nobody else
    // gives them.
    void show();

private:
    void stepped(std::size_t step, const RobotPose& robot, double length);
    void beat();
    void serve();

    Parts m_parts;
    bool m_headless;
    CanvasLog* m_log = nullptr;
    std::unique_ptr<PaceWatch> m_watch;
    Pace m_pace = Pace::instant;
    bool m_handler = false;
    Pace m_programPace = Pace::instant; // the program's own, while a handler draws
    double m_startedAt = 0, m_servedAt = -1;
    QString m_note; // the last said of the drawing going on
    bool m_started = false, m_held = false, m_stopAsked = false;
};
