#include "mainwindow/PassWatch.h"

#include "mainwindow/UserInput.h"

#include "platform/Image.h"
#include "replay/CalibrationPlan.h"
#include "robot/RobotUnit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QThread>
#include <QWindow>

namespace {
PassWatch::CancelHook cancelHook;

class SystemClock : public PassWatch::PaceClock {
public:
    SystemClock() { m_clock.start(); }
    double seconds() override { return double(m_clock.nsecsElapsed()) / 1e9; }
    void sleep(double seconds) override {
        QThread::usleep(static_cast<unsigned long>(std::max(0.0, seconds) * 1e6));
    }

private:
    QElapsedTimer m_clock;
};
PassWatch::PaceClock* paceClock = nullptr;
PassWatch::PaceClock& theClock() {
    static SystemClock system;
    return paceClock ? *paceClock : system;
}
// A paced drawing shows itself at least this often.
constexpr double frameSeconds = 1.0 / 60;

// The window repaints and the desktop sees it alive at this cadence.
constexpr qint64 serveEveryMs = 25;
constexpr qint64 progressAfterMs = 500;

} // namespace

void PassWatch::setCancelHook(CancelHook hook) {
    cancelHook = std::move(hook);
}

void PassWatch::setPaceClock(PaceClock* clock) {
    paceClock = clock;
}

void PassWatch::pace(double pixelsPerSecond, bool showRobot) {
    m_speed = pixelsPerSecond;
    m_showRobot = showRobot;
}

void PassWatch::stepped(const TRobot& robot, double length) {
    if (!m_pacing) {
        m_pacing = true;
        m_paceStart = theClock().seconds();
    }
    m_path += length;
    for (;;) {
        const double now = theClock().seconds();
        const double allowed = (now - m_paceStart - m_pausedFor) * m_speed;
        if (!m_paused && m_path <= allowed) {
            if (now - m_lastFrame >= frameSeconds) frame(robot, now);
            if (m_stop) throw PassCancelled();
            return;
        }
        // Ahead of the clock: show what is drawn, and wait a frame.
        frame(robot, now);
        if (m_stop) throw PassCancelled();
        const bool wasPaused = m_paused;
        theClock().sleep(frameSeconds);
        if (wasPaused) m_pausedFor += theClock().seconds() - now;
    }
}

// The picture as drawn so far, the robot over it, and the window served.
void PassWatch::frame(const TRobot& robot, double now) {
    m_lastFrame = now;
    if (m_showRobot) m_image.setMarker(TImage::Marker{robot.X(), robot.Y(), robot.H()});
    m_image.repaintChanged();
    m_serving = true;
    QApplication::processEvents(QEventLoop::AllEvents);
    m_serving = false;
    if (cancelHook && cancelHook(m_replay, m_readNow, m_clock.elapsed())) m_stop = true;
}

PassWatch::PassWatch(QWidget& window, TImage& image, bool manual)
    : m_window(window), m_image(image), m_manual(manual),
      m_replays(manual ? 1 : CalibrationPlan::replaysPerClick) {
    m_clock.start();
    qApp->installEventFilter(this);
}

PassWatch::~PassWatch() {
    qApp->removeEventFilter(this);
    delete m_progress.data();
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
    if (pacedDrawing() && m_progress) {
        delete m_progress.data();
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
        if (!m_progress && now >= progressAfterMs && !pacedDrawing()) showProgress();
        if (m_progress) updateProgress();
        m_image.repaintChanged();
        QApplication::processEvents(QEventLoop::AllEvents);
        m_served = m_clock.elapsed();
        m_serving = false;
    }
    if (cancelHook && cancelHook(m_replay, m_readNow, m_clock.elapsed())) m_stop = true;
    if (m_stop) throw PassCancelled();
}

void PassWatch::showProgress() {
    // Not modal to Qt, so the main window's close box still reaches us; the
    // event filter keeps every input from the window all the same.
    m_progress = new QProgressDialog(&m_window);
    m_progress->setWindowTitle("Kreslenie");
    m_progress->setCancelButtonText("Zrušiť");
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(0);
    m_progress->setMinimumWidth(360);
    connect(m_progress.data(), &QProgressDialog::canceled, this, [this] { m_stop = true; });
    updateProgress();
    m_progress->show();
    if (QGuiApplication::platformName() != "offscreen") m_progress->raise(); // no stacking there
    m_progress->activateWindow();
    QApplication::changeOverrideCursor(Qt::BusyCursor);
}

// Each change repaints the progress window, so only changes are made.
void PassWatch::updateProgress() {
    QString label = "Kreslím obrázok";
    if (m_replay == 0 && m_keeping)
        label = "Čítam súbor príkazov";
    else if (calibrating())
        label = "Hľadám uhol otočenia: 31 kandidátov naraz";
    if (m_progress->labelText() != label) m_progress->setLabelText(label);
    if (m_size < 0) {
        if (m_progress->maximum() != 0) m_progress->setRange(0, 0); // busy: a pipe has no size
        return;
    }
    if (m_progress->maximum() != 1000) m_progress->setRange(0, 1000);
    const double total = double(m_size) * m_replays;
    const int value = total > 0 ? int(std::min(1000.0, 1000.0 * double(m_done) / total)) : 0;
    if (m_progress->value() != value) m_progress->setValue(value);
}

void PassWatch::requestClose() {
    m_closeRequested = true;
    m_stop = true;
}

void PassWatch::cancelled() {
    // Trial paths are never left on the area: it stays as the click cleared it.
    if (calibrating()) m_image.Canvas().FillRect(m_image.ClientRect());
}

bool PassWatch::eventFilter(QObject* watched, QEvent* event) {
    if (!isUserInput(event->type())) return false;
    if (isEscapePress(event)) {
        m_stop = true;
        return true;
    }
    if (event->type() == QEvent::KeyPress && m_pacing &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) m_paused = !m_paused;
        return true;
    }
    // While a paced drawing is watched, its view may be zoomed and dragged.
    // A pointer reaches the window's system window first: it is let through
    // there, and decided at the widget it is for.
    if (m_pacing) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Wheel || type == QEvent::MouseButtonPress ||
            type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) {
            if (watched == m_window.windowHandle() || watched == &m_image) return false;
        }
        if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const int k = key->key();
            if (key->modifiers() & Qt::ControlModifier &&
                (k == Qt::Key_0 || k == Qt::Key_Plus || k == Qt::Key_Equal || k == Qt::Key_Minus)) {
                // Taken as a key, not as the window's shortcut, which waits.
                if (type == QEvent::ShortcutOverride) {
                    event->accept();
                    return true;
                }
                if (k == Qt::Key_0)
                    m_image.resetZoom();
                else
                    m_image.zoomSteps(k == Qt::Key_Minus ? -1 : 1);
                return true;
            }
        }
    }
    // The progress window's own button still works.
    return !isFor(watched, m_progress.data());
}
