#include "view/PaceWatch.h"

#include "platform/Image.h"
#include "view/PaceClock.h"

#include <QApplication>

namespace {
// A paced drawing shows itself at least this often.
constexpr double frameSeconds = 1.0 / 60;
} // namespace

PaceWatch::PaceWatch(TImage& image, PaceClock& clock, QList<QAction*> viewActions)
    : m_image(image), m_clock(clock), m_viewActions(std::move(viewActions)),
      m_gate([this] { m_stop = true; }) {}

PaceWatch::~PaceWatch() {
    if (!m_paceNote.isEmpty() && m_image.note(TImage::Corner::bottomLeft) == m_paceNote)
        m_image.setNote(TImage::Corner::bottomLeft, QString());
}

void PaceWatch::pace(Pace pace, bool showRobot, const QString& drawn) {
    m_speed = pixelsPerSecond(pace);
    m_showRobot = showRobot;
    m_drawn = drawn;
}

void PaceWatch::changePace(Pace pace) {
    const double speed = pixelsPerSecond(pace);
    if (!m_pacing) {
        // Not drawing yet (the calibration): the drawing starts at it.
        m_speed = speed;
        return;
    }
    if (speed > 0) {
        // The path so far is where the new pace starts from.
        const double now = m_clock.seconds();
        m_paceStart = now - m_pausedFor - m_path / speed;
    } else {
        // The rest at once: nothing to pause any more.
        m_paused = false;
        showPaceNote(QString());
    }
    m_speed = speed;
}

void PaceWatch::showPaceNote(const QString& text) {
    m_paceNote = text;
    m_image.setNote(TImage::Corner::bottomLeft, text);
}

void PaceWatch::togglePause() {
    m_paused = !m_paused;
    // Said once as the drawing starts, then only while it is paused.
    showPaceNote(m_paused ? QString("Pozastavené: medzerník pokračuje, Esc zastaví") : QString());
}

void PaceWatch::jumped() {
    m_jump.reset();
    m_path = 0;
    m_paceStart = m_clock.seconds() - m_pausedFor;
    m_lastFrame = -1;
}

PaceWatch::Step PaceWatch::goOn() const {
    if (m_stop) return Step::stop;
    return m_jump ? Step::jump : Step::on;
}

PaceWatch::Step PaceWatch::stepped(const RobotPose& robot, double length, std::uint64_t letter) {
    m_letter = letter;
    if (m_speed <= 0) {
        m_path += length;
        return goOn();
    }
    if (!m_pacing) {
        m_pacing = true;
        // The path drawn at once before the pace was chosen is not waited for.
        m_paceStart = m_clock.seconds() - m_path / m_speed;
        // While a paced drawing is watched, its view may be zoomed and
        // dragged, and Space pauses it.
        m_gate.letThrough({m_viewActions, [this] { togglePause(); }, {&m_image}});
        showPaceNote(m_drawn +
                     " · medzerník pozastaví, Esc zastaví, Ctrl+1 až Ctrl+4 zmení rýchlosť");
    }
    m_path += length;
    for (;;) {
        const double now = m_clock.seconds();
        const double allowed = (now - m_paceStart - m_pausedFor) * m_speed;
        if (!m_paused && m_path <= allowed) {
            if (now - m_lastFrame >= frameSeconds) frame(robot, now);
            return goOn();
        }
        // Ahead of the clock: show what is drawn, and wait a frame.
        frame(robot, now);
        if (const Step step = goOn(); step != Step::on) return step;
        if (m_speed <= 0) return Step::on; // the rest at once, chosen meanwhile
        const bool wasPaused = m_paused;
        m_clock.sleep(frameSeconds);
        if (wasPaused) m_pausedFor += m_clock.seconds() - now;
    }
}

// The picture as drawn so far, the robot over it, and the window served.
void PaceWatch::frame(const RobotPose& robot, double now) {
    m_lastFrame = now;
    if (m_showRobot) m_image.setMarker(TImage::Marker{robot.x, robot.y, robot.heading});
    if (m_follower) m_follower(robot, m_letter);
    m_image.repaintChanged();
    QApplication::processEvents(QEventLoop::AllEvents);
    if (m_askStop && m_askStop()) m_stop = true;
}
