#pragma once

#include "turtle/Geometry.h"
#include "view/InputGate.h"
#include "view/Pace.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

class PaceClock;
class QAction;
class TImage;

// A drawing watched at its pace, at a fixed length of path a second: after
// each step the watch waits until the clock allows it, repainting and
// serving the window at least 30 times a second. While it lives, every
// input to the program is held back but for what it lets through: Space
// pauses and resumes, Escape (or stop()) stops, and the view's own actions
// (zoom, the pace) work. Whoever watches a pass or a program's drawing
// decides what a stop then does.
class PaceWatch {
public:
    PaceWatch(TImage& image, PaceClock& clock, QList<QAction*> viewActions);
    ~PaceWatch();
    PaceWatch(const PaceWatch&) = delete;
    PaceWatch& operator=(const PaceWatch&) = delete;

    // The drawing advances at this many pixels of path a second; the robot
    // is shown over it when asked. A corner of the area names what is drawn
    // and the keys, and says when the drawing is paused.
    void pace(Pace pace, bool showRobot, const QString& drawn);
    // While it draws or is paused, from the present point on; the instant
    // pace draws the rest at once.
    void changePace(Pace pace);
    double speed() const { return m_speed; }
    bool paused() const { return m_paused; }
    // A paced drawing is on the screen (it may be paused).
    bool pacing() const { return m_pacing; }

    // What a step at the pace comes to: the drawing goes on, goes on from
    // another letter (asked for meanwhile by jumpTo), or stops.
    enum class Step { on, jump, stop };
    // The robot stands here after a step of `length` pixels, at `letter`.
    // At the pace 0 it returns at once.
    Step stepped(const RobotPose& robot, double length, std::uint64_t letter);
    // Told at every picture of the drawing where the robot is and the
    // letter it has reached.
    void follow(std::function<void(const RobotPose& robot, std::uint64_t letter)> follower) {
        m_follower = std::move(follower);
    }
    // Asked after every picture shown: true stops the drawing as Escape does.
    void askStop(std::function<bool()> asked) { m_askStop = std::move(asked); }

    // A stop asked for (Escape, stop(), the close box): the next step stops.
    void stop() { m_stop = true; }
    bool stopped() const { return m_stop; }
    void requestClose() {
        m_closeRequested = true;
        m_stop = true;
    }
    bool closeRequested() const { return m_closeRequested; }

    // The paced drawing goes on from this letter: its next step says jump.
    void jumpTo(std::uint64_t letter) {
        if (m_pacing) m_jump = letter;
    }
    const std::optional<std::uint64_t>& pendingJump() const { return m_jump; }
    // After the drawing again up to the letter: the pace starts anew there,
    // paused if it was.
    void jumped();

    // The input held back, for a progress window of the watcher's own to
    // be let through.
    InputGate& gate() { return m_gate; }

private:
    void frame(const RobotPose& robot, double now);
    void togglePause();
    void showPaceNote(const QString& text);
    Step goOn() const;

    TImage& m_image;
    PaceClock& m_clock;
    QList<QAction*> m_viewActions;
    InputGate m_gate;
    double m_speed = 0; // pixels a second; 0 for none
    QString m_drawn, m_paceNote;
    bool m_showRobot = false, m_pacing = false, m_paused = false;
    bool m_stop = false, m_closeRequested = false;
    double m_paceStart = 0, m_pausedFor = 0, m_path = 0, m_lastFrame = -1;
    std::function<void(const RobotPose&, std::uint64_t)> m_follower;
    std::function<bool()> m_askStop;
    std::uint64_t m_letter = 0;
    std::optional<std::uint64_t> m_jump;
};
