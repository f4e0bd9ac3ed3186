#include "mainwindow/PassWatch.h"

#include "mainwindow/Services.h"

#include "platform/Image.h"
#include "replay/CalibrationPlan.h"
#include "turtle/RobotUnit.h"

#include <QApplication>

namespace {
// A paced drawing shows itself at least this often.
constexpr double frameSeconds = 1.0 / 60;

// The window repaints and the desktop sees it alive at this cadence.
constexpr qint64 serveEveryMs = 25;
constexpr qint64 progressAfterMs = 500;

} // namespace

void PassWatch::pace(double pixelsPerSecond, bool showRobot, const QString& drawn) {
    m_speed = pixelsPerSecond;
    m_showRobot = showRobot;
    m_drawn = drawn;
}

void PassWatch::changePace(double pixelsPerSecond) {
    if (!m_pacing) {
        // Not drawing yet (the calibration): the drawing starts at it.
        m_speed = pixelsPerSecond;
        return;
    }
    if (pixelsPerSecond > 0) {
        // The path so far is where the new pace starts from.
        const double now = m_services.paceClock->seconds();
        m_paceStart = now - m_pausedFor - m_path / pixelsPerSecond;
    } else {
        // The rest at once: nothing to pause any more.
        m_paused = false;
        showPaceNote(QString());
    }
    m_speed = pixelsPerSecond;
}

void PassWatch::showPaceNote(const QString& text) {
    m_paceNote = text;
    m_image.setNote(TImage::Corner::bottomLeft, text);
}

void PassWatch::togglePause() {
    m_paused = !m_paused;
    // Said once as the drawing starts, then only while it is paused.
    showPaceNote(m_paused ? QString("Pozastavené: medzerník pokračuje, Esc zastaví") : QString());
}

void PassWatch::jumpTo(std::uint64_t letter) {
    if (m_pacing) m_jump = letter;
}

void PassWatch::jumped() {
    m_jump.reset();
    m_path = 0;
    m_paceStart = m_services.paceClock->seconds() - m_pausedFor;
    m_lastFrame = -1;
}

bool PassWatch::goOn() const {
    if (m_stop) throw PassCancelled();
    return !m_jump;
}

bool PassWatch::stepped(const TRobot& robot, double length, std::uint64_t letter) {
    return stepped(poseOf(robot), length, letter);
}

bool PassWatch::stepped(const RobotPose& robot, double length, std::uint64_t letter) {
    m_letter = letter;
    if (m_speed <= 0) {
        // Chosen "at once" while watched: the rest is drawn at once, the
        // window still served.
        m_path += length;
        serve();
        return true;
    }
    if (!m_pacing) {
        m_pacing = true;
        m_paceStart = m_services.paceClock->seconds();
        // While a paced drawing is watched, its view may be zoomed and
        // dragged, and Space pauses it.
        m_gate.letThrough({m_viewActions, [this] { togglePause(); }, {&m_image}});
        showPaceNote(m_drawn +
                     " · medzerník pozastaví, Esc zastaví, Ctrl+1 až Ctrl+4 zmení rýchlosť");
    }
    m_path += length;
    for (;;) {
        const double now = m_services.paceClock->seconds();
        const double allowed = (now - m_paceStart - m_pausedFor) * m_speed;
        if (!m_paused && m_path <= allowed) {
            if (now - m_lastFrame >= frameSeconds) frame(robot, now);
            return goOn();
        }
        // Ahead of the clock: show what is drawn, and wait a frame.
        frame(robot, now);
        if (!goOn()) return false;
        if (m_speed <= 0) return true; // the rest at once, chosen meanwhile
        const bool wasPaused = m_paused;
        m_services.paceClock->sleep(frameSeconds);
        if (wasPaused) m_pausedFor += m_services.paceClock->seconds() - now;
    }
}

// The picture as drawn so far, the robot over it, and the window served.
void PassWatch::frame(const RobotPose& robot, double now) {
    m_lastFrame = now;
    if (m_showRobot) m_image.setMarker(TImage::Marker{robot.x, robot.y, robot.heading});
    if (m_follower) m_follower(robot, m_letter);
    m_image.repaintChanged();
    m_serving = true;
    QApplication::processEvents(QEventLoop::AllEvents);
    m_serving = false;
    askStop();
}

void PassWatch::askStop() {
    if (m_services.stopPass && m_services.stopPass(m_replay, m_readNow, m_clock.elapsed()))
        m_stop = true;
}

PassWatch::PassWatch(QWidget& window, TImage& image, bool manual, const Services& services,
                     QList<QAction*> viewActions)
    : m_window(window), m_image(image), m_manual(manual), m_services(services),
      m_viewActions(std::move(viewActions)), m_gate([this] { m_stop = true; }),
      m_progress(window, [this] { m_stop = true; }),
      m_replays(manual ? 1 : CalibrationPlan::replaysPerClick) {
    m_clock.start();
}

PassWatch::~PassWatch() {
    if (!m_paceNote.isEmpty() && m_image.note(TImage::Corner::bottomLeft) == m_paceNote)
        m_image.setNote(TImage::Corner::bottomLeft, QString());
    m_progress.close();
    m_image.thaw();
}

void PassWatch::fileOpened(std::int64_t size) {
    // In automatic mode a pipe or a device is first read whole into a
    // temporary file, which the candidates then read.
    if (!m_manual && m_replay == 0 && size < 0 && !m_keeping) {
        m_keeping = true;
        m_image.freeze();
        return serve();
    }
    if (m_keeping && m_replay == 0) m_done = 0;
    ++m_replay;
    m_size = size;
    m_readNow = 0;
    if (!m_manual && m_replay == 1) m_image.freeze();
    // The calibration has wiped its trial paths before the drawing opens.
    if (!calibrating()) m_image.thaw();
    // A paced drawing shows its own progress: nothing covers the area.
    if (pacedDrawing() && m_progress.shown()) {
        m_progress.close();
        QApplication::changeOverrideCursor(Qt::WaitCursor);
    }
    serve();
}

void PassWatch::bufferRead(std::size_t bytes) {
    // The calibration's one reading replays all the candidates.
    m_done += calibrating() ? CalibrationPlan::candidates * bytes : bytes;
    m_readNow += bytes;
    serve();
}

void PassWatch::waiting() {
    serve();
}

void PassWatch::serve() {
    const qint64 now = m_clock.elapsed();
    if (!m_stop && !m_serving && now - m_served >= serveEveryMs) {
        m_serving = true;
        // A paced drawing shows its own progress.
        if (!m_progress.shown() && now >= progressAfterMs && !pacedDrawing())
            updateProgress(true);
        else if (m_progress.shown())
            updateProgress(false);
        m_image.repaintChanged();
        QApplication::processEvents(QEventLoop::AllEvents);
        m_served = m_clock.elapsed();
        m_serving = false;
    }
    askStop();
    if (m_stop) throw PassCancelled();
}

void PassWatch::updateProgress(bool show) {
    QString label = "Kreslím obrázok";
    if (m_replay == 0 && m_keeping)
        label = "Čítam súbor príkazov";
    else if (calibrating())
        label = "Hľadám uhol otočenia: 31 kandidátov naraz";
    const double total = m_size < 0 ? -1 : double(m_size) * m_replays;
    if (!show) return m_progress.update(label, double(m_done), total);
    m_progress.show(label, double(m_done), total);
    m_gate.open(m_progress.dialog());
    QApplication::changeOverrideCursor(Qt::BusyCursor);
}

void PassWatch::requestClose() {
    m_closeRequested = true;
    m_stop = true;
}

std::optional<RobotPose> PassWatch::shownRobot() const {
    const auto& marker = m_image.marker();
    if (!marker) return std::nullopt;
    return RobotPose{marker->x, marker->y, marker->heading};
}

void PassWatch::cancelled() {
    // Trial paths are never left on the area: it stays as the click cleared it.
    if (calibrating()) m_image.Canvas().FillRect(m_image.ClientRect());
}
