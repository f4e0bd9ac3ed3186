#pragma once

// What the tests of a program's window, written against the public headers
// alone, look at and drive it with.
#include <robot/forms.h>
#include <robot/robot.h>

#include <QAction>
#include <QImage>
#include <QKeySequence>
#include <QWidget>

inline QAction* actionWithKey(QWidget* window, const QKeySequence& key) {
    for (QAction* a : window->findChildren<QAction*>())
        if (a->shortcuts().contains(key)) return a;
    return nullptr;
}

// The timeline, opened as Ctrl+T opens it and taken to its start: the key
// that steps it on, or null when there is no timeline to open.
inline QAction* timelineAtStart(QWidget* form) {
    QAction* timeline = actionWithKey(form, QKeySequence(Qt::CTRL | Qt::Key_T));
    if (!timeline || !timeline->isEnabled()) return nullptr;
    timeline->trigger();
    QAction* home = actionWithKey(form, QKeySequence(Qt::Key_Home));
    QAction* right = actionWithKey(form, QKeySequence(Qt::Key_Right));
    if (!home || !right) return nullptr;
    home->trigger();
    return right;
}

inline QRgb at(const TRobotWindow& window, int x, int y) {
    return window.image()->picture().pixel(x, y);
}

// The pixels that are not white.
inline int inked(const QImage& picture) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += picture.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

inline int inked(const TRobotWindow& window) {
    return inked(window.image()->picture());
}

// A clock whose every reading is a step later: a program that draws at
// once looks up as though it had drawn for that long.
class TickingClock : public PaceClock {
public:
    explicit TickingClock(double step) : m_step(step) {}
    double seconds() override { return m_now += m_step; }
    void sleep(double s) override { m_now += s; }

private:
    double m_step, m_now = 0;
};
