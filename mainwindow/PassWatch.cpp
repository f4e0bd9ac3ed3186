#include "mainwindow/PassWatch.h"

#include "mainwindow/Services.h"

#include "platform/Image.h"
#include "replay/CalibrationPlan.h"
#include "turtle/RobotUnit.h"

#include <QApplication>

namespace {
// The window repaints and the desktop sees it alive at this cadence.
constexpr qint64 serveEveryMs = 25;
constexpr qint64 progressAfterMs = 500;

} // namespace

bool PassWatch::stepped(const TRobot& robot, double length, std::uint64_t letter) {
    return stepped(poseOf(robot), length, letter);
}

bool PassWatch::stepped(const RobotPose& robot, double length, std::uint64_t letter) {
    const PaceWatch::Step step = m_pace.stepped(robot, length, letter);
    // Chosen "at once" while watched: the rest is drawn at once, the window
    // still served.
    if (m_pace.speed() <= 0 && step == PaceWatch::Step::on) serve();
    if (step == PaceWatch::Step::stop) throw PassCancelled();
    return step == PaceWatch::Step::on;
}

bool PassWatch::askStop() const {
    return m_services.stopPass && m_services.stopPass(m_replay, m_readNow, m_clock.elapsed());
}

PassWatch::PassWatch(QWidget& window, TImage& image, bool manual, const Services& services,
                     QList<QAction*> viewActions)
    : m_image(image), m_manual(manual), m_services(services),
      m_pace(image, *services.paceClock, std::move(viewActions)),
      m_progress(window, [this] { m_pace.stop(); }),
      m_replays(manual ? 1 : CalibrationPlan::replaysPerClick) {
    m_pace.askStop([this] { return askStop(); });
    m_clock.start();
}

PassWatch::~PassWatch() {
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
    if (!m_pace.stopped() && !m_serving && now - m_served >= serveEveryMs) {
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
    if (askStop()) m_pace.stop();
    if (m_pace.stopped()) throw PassCancelled();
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
    m_pace.gate().open(m_progress.dialog());
    QApplication::changeOverrideCursor(Qt::BusyCursor);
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
