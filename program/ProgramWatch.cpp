#include "program/ProgramWatch.h"

#include "picture/ProgramModel.h"
#include "platform/Conversions.h"
#include "platform/CanvasLog.h"
#include "platform/Image.h"
#include "platform/Memory.h"
#include "program/ProgramWords.h"
#include "view/InputGate.h"
#include "view/PaceWatch.h"
#include "view/PictureMenu.h"
#include "view/PictureServices.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {
// The window is served this often while a program draws at once.
constexpr double serveSeconds = 1.0 / 30;

// An argument as the program wrote it: the shortest text that reads back
// as the same double, with a point.
QString argumentText(double value) {
    if (std::isnan(value)) return "nan"; // 0.0 / 0 is a NaN with its sign set
    return QString::fromStdString(shortestDecimal(value));
}

QString callText(const CanvasLog::Call& call) {
    if (!call.name) return QString();
    QStringList arguments;
    for (int i = 0; i < call.count; ++i)
        arguments << argumentText(call.arguments[i]);
    return QString("%1(%2)").arg(QString::fromLatin1(call.name), arguments.join(", "));
}
} // namespace

std::size_t ProgramWatch::keptBudget() {
    const std::optional<std::uint64_t> available = memoryAvailable();
    if (!available) return std::size_t(1) << 30;
    return std::size_t(std::max<std::uint64_t>(*available / 4, std::uint64_t(64) << 20));
}

ProgramWatch::ProgramWatch(Parts parts, bool headless)
    : m_parts(std::move(parts)), m_headless(headless) {}

ProgramWatch::~ProgramWatch() = default;

void ProgramWatch::start(bool handler) {
    if (handler && !m_handler) m_programPace = m_pace;
    if (handler) m_pace = Pace::instant;
    m_handler = handler;
    m_log = &m_parts.model.start();
    m_log->setBudget(keptBudget());
    m_log->setBeat([this] { beat(); });
    m_started = true;
    m_startedAt = m_parts.services.paceClock->seconds();
    m_servedAt = -1;
    setPace(m_pace);
}

void ProgramWatch::end() {
    if (m_handler) m_pace = m_programPace;
    m_handler = false;
    m_watch.reset();
    m_started = false;
    m_log = nullptr;
    m_parts.model.end();
    if (m_parts.image.note(TImage::Corner::bottomLeft) == m_note)
        m_parts.image.setNote(TImage::Corner::bottomLeft, QString());
}

// Watched only at a pace: at once, an operation costs no call.
void ProgramWatch::setPace(Pace pace) {
    m_pace = pace;
    if (m_headless) return;
    if (m_watch) return m_watch->changePace(pace);
    if (!m_log || m_held) return;
    if (pace == Pace::instant) return m_log->watch(nullptr);
    m_log->watch([this](std::size_t step, const CanvasLog::Step& at, double length) {
        stepped(step, RobotPose{at.x, at.y, at.heading}, length);
    });
}

// After each of the program's operations at a pace: the window shows it
// and waits as a paced pass does.
void ProgramWatch::stepped(std::size_t step, const RobotPose& robot, double length) {
    if (m_held || !m_started) return;
    if (!m_watch) {
        if (!m_parts.window.isVisible()) show();
        m_watch = std::make_unique<PaceWatch>(m_parts.image, *m_parts.services.paceClock,
                                              m_parts.menu.viewActions());
        m_watch->pace(m_pace, m_parts.menu.showRobot()->isChecked(),
                      QString("Program: %1").arg(m_parts.name));
    }
    if (m_watch->stepped(robot, length, step) == PaceWatch::Step::stop)
        hold(programWords::stopped(m_parts.name, m_log->operations()), 0);
}

// Every few thousand operations at once: a program drawing for long shows
// its window, and the window answers.
void ProgramWatch::beat() {
    // A paced drawing serves the window itself.
    if (m_headless || m_held || !m_started || (m_watch && m_watch->speed() > 0)) return;
    const double now = m_parts.services.paceClock->seconds();
    // A handler's frame is shown whole when it returns, unless it takes long.
    if (m_handler && now - m_startedAt < showAfterSeconds) return;
    if (!m_parts.window.isVisible()) {
        if (now - m_startedAt < showAfterSeconds) return;
        show();
    } else if (now - m_servedAt < serveSeconds) {
        return;
    }
    m_servedAt = now;
    serve();
}

void ProgramWatch::serve() {
    m_note = programWords::stillDrawing(m_parts.name, m_log->operations());
    m_parts.image.setNote(TImage::Corner::bottomLeft, m_note);
    m_parts.image.repaintChanged();
    if (m_watch) {
        // Once paced: its own gate holds the input back.
        QApplication::processEvents(QEventLoop::AllEvents);
        m_stopAsked = m_watch->stopped();
    } else {
        // Only Escape and the close box: the picture is not whole yet.
        InputGate gate([this] { m_stopAsked = true; });
        gate.letThrough({m_parts.menu.viewActions(), nullptr, {&m_parts.image}});
        QApplication::processEvents(QEventLoop::AllEvents);
    }
    if (m_stopAsked) hold(programWords::stopped(m_parts.name, m_log->operations()), 0);
}

// Shown with the keys: without a window manager nobody else gives them.
void ProgramWatch::show() {
    m_parts.window.show();
    m_parts.window.raise();
    m_parts.window.activateWindow();
}

void ProgramWatch::hold(const QString& note, int status) {
    // The log's watcher and beat may be what called: they are left in place,
    // and do nothing from now on.
    m_held = true;
    m_watch.reset();
    m_started = false;
    m_log = nullptr;
    m_parts.model.end();
    m_parts.image.setNote(TImage::Corner::bottomLeft, QString());
    m_parts.image.setNote(TImage::Corner::topLeft, note);
    if (!m_parts.window.isVisible()) show();
    // From a handler the window's own loop runs already: the close box
    // quits it and this one with it.
    if (QThread::currentThread()->loopLevel() > 0) {
        QEventLoop loop;
        loop.exec();
    } else {
        QApplication::exec();
    }
    endProcess(status);
}

QString ProgramWatch::failure(const std::exception_ptr& error) const {
    // Named when it came from a robot's operation: one still on where the
    // error was not caught, or the last one when it went through it.
    const CanvasLog* log = m_log;
    if (log && log->inOperation())
        return programWords::failed(m_parts.name, error, callText(log->call()),
                                    log->operations() + 1);
    if (log && log->lastFailed())
        return programWords::failed(m_parts.name, error, callText(log->call()), log->operations());
    return programWords::failed(m_parts.name, error, QString(), 0);
}

void ProgramWatch::endProcess(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}
