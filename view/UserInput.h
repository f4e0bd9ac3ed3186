#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

// What a person does to the program, as opposed to what it does itself:
// the input a watched pass or a write in progress keeps from the window.
inline bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

inline bool isEscapePress(const QEvent* event) {
    return event->type() == QEvent::KeyPress &&
           static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

// Whether an event for watched is for this window: a pointer reaches the
// window's system window first, which is no child of it; keys reach the
// window or a child.
inline bool isFor(const QObject* watched, const QWidget* window) {
    if (!window) return false;
    if (watched == window->windowHandle()) return true;
    for (const QObject* o = watched; o; o = o->parent())
        if (o == window) return true;
    return false;
}
