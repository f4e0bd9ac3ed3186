#pragma once

#include "mainwindow/DrawingModel.h"
#include "mainwindow/PassProgress.h"
#include "replay/Replay.h"
#include "view/PaceWatch.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class TImage;
class QWidget;
struct Services;

// Watches one click's pass from inside it. Between buffers of input it
// serves the event loop often enough for the window to repaint, while the
// input gate keeps every input from the window; after half a second it shows
// the progress window. Escape, "Zrušiť" or the window's close box stop the
// pass: the next buffer or wait throws PassCancelled. The calibration's
// trial paths are never shown: the area is frozen while the candidates are
// replayed.
//
// A paced pass draws at a fixed length of path per second: after each step
// the watch waits until the services' clock allows it, repainting and
// serving the window at least 30 times a second. No progress window covers
// the area then; Space pauses and resumes, Escape stops, and the view's own
// actions (zoom) work.
class PassWatch : public DrawingWatch {
public:
    PassWatch(QWidget& window, TImage& image, bool manual, const Services& services,
              QList<QAction*> viewActions);
    ~PassWatch() override;

    // The drawing advances at this many pixels of path a second; the robot
    // is shown over it when asked. A corner of the area names what is drawn
    // ("Súbor: NAME") and the keys, and says when the drawing is paused.
    void pace(Pace pace, bool showRobot, const QString& drawn) {
        m_pace.pace(pace, showRobot, drawn);
    }
    // While it draws or is paused, from the present point on; the instant
    // pace draws the rest at once.
    void changePace(Pace pace) { m_pace.changePace(pace); }
    bool stepped(const TRobot& robot, double length, std::uint64_t letter) override;
    // The same for a robot that stands there now.
    bool stepped(const RobotPose& robot, double length, std::uint64_t letter);
    bool paced() const override { return m_pace.speed() > 0 || m_pace.pacing(); }
    bool paused() const { return m_pace.paused(); }
    // A paced drawing is on the screen (it may be paused).
    bool pacing() const { return m_pace.pacing(); }

    // Told at every picture of a paced drawing where the robot is and the
    // letter it has reached.
    void follow(std::function<void(const RobotPose& robot, std::uint64_t letter)> follower) {
        m_pace.follow(std::move(follower));
    }
    // The paced drawing is to go on from this letter: its next step halts
    // the replay, and the pass asks pendingJump(). After the drawing again,
    // jumped() starts the pace anew there, paused if it was.
    void jumpTo(std::uint64_t letter) override { m_pace.jumpTo(letter); }
    std::optional<std::uint64_t> pendingJump() const override { return m_pace.pendingJump(); }
    void jumped() override { m_pace.jumped(); }

    // After a PassCancelled: the area is left as the stop found it, but
    // trial paths are wiped.
    void cancelled() override;
    // The robot over the area, where the last picture of a paced drawing
    // showed it.
    std::optional<RobotPose> shownRobot() const override;
    // The close box was used during the pass.
    bool closeRequested() const { return m_pace.closeRequested(); }
    void requestClose() { m_pace.requestClose(); }

    void fileOpened(std::int64_t size) override;
    void bufferRead(std::size_t bytes) override;
    void waiting() override;

private:
    void serve();
    bool askStop() const;
    bool calibrating() const { return !m_manual && m_replay <= 1; }
    bool pacedDrawing() const { return m_pace.speed() > 0 && !calibrating(); }
    void updateProgress(bool show);

    TImage& m_image;
    bool m_manual;
    const Services& m_services;
    PaceWatch m_pace;
    PassProgress m_progress;
    int m_replays;               // in the whole click: 32 automatic, 1 manual
    int m_replay = 0;            // the reading now on
    std::int64_t m_size = -1;    // of the command file, -1 when unknown
    std::uint64_t m_done = 0;    // bytes replayed, over the whole click
    std::uint64_t m_readNow = 0; // bytes, in this reading
    QElapsedTimer m_clock;
    qint64 m_served = 0; // when the event loop last ran
    bool m_serving = false;
    bool m_keeping = false; // a pipe is read into a temporary file first
};
