#include "view/InputGate.h"

#include "view/UserInput.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QShortcutEvent>

InputGate::InputGate(std::function<void()> escape) : m_escape(std::move(escape)) {
    qApp->installEventFilter(this);
}

InputGate::~InputGate() {
    qApp->removeEventFilter(this);
}

bool InputGate::eventFilter(QObject* watched, QEvent* event) {
    if (!isUserInput(event->type())) return false;
    // A box or a dialog that came up meanwhile takes its own input, Escape
    // too: nothing is ever shown that cannot be answered.
    if (QWidget* modal = QApplication::activeModalWidget();
        modal && modal != m_open && isFor(watched, modal))
        return false;
    if (isEscapePress(event)) {
        m_escape();
        return true;
    }
    // Escape is the gate's before any shortcut's: its override is taken,
    // so that it comes as the key press above, and a shortcut that got it
    // all the same stops as the key does.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::Shortcut &&
        static_cast<QShortcutEvent*>(event)->key() == QKeySequence(Qt::Key_Escape)) {
        m_escape();
        return true;
    }
    switch (passage(watched, event)) {
    case Verdict::through:
        return false;
    case Verdict::handled:
        return true;
    case Verdict::none:
        break;
    }
    // The open window's own buttons still work.
    return !isFor(watched, m_open.data());
}

InputGate::Verdict InputGate::passage(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A pointer reaches the window's system window first: it is let through
    // there, and decided at the widget it is for.
    if (type == QEvent::Wheel || type == QEvent::MouseButtonPress ||
        type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) {
        for (QObject* target : m_passage.pointerTargets) {
            for (const QObject* o = watched; o; o = o->parent())
                if (o == target) return Verdict::through; // the target or a child of it
            if (auto* widget = qobject_cast<QWidget*>(target);
                widget && watched == widget->window()->windowHandle())
                return Verdict::through;
        }
        return Verdict::none;
    }
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return Verdict::none;
    auto* key = static_cast<QKeyEvent*>(event);
    if (m_passage.space && key->key() == Qt::Key_Space) {
        if (type == QEvent::KeyPress && !key->isAutoRepeat()) m_passage.space();
        return Verdict::handled;
    }
    // As the shortcut map does, a key that needs Shift on some keyboards
    // (Ctrl++) matches without it too.
    const QKeyCombination combination = key->keyCombination();
    const QKeySequence pressed(combination);
    const QKeySequence unshifted(
        QKeyCombination(combination.keyboardModifiers() & ~Qt::ShiftModifier, combination.key()));
    // The key as pressed first: Shift+Right is not Right when both are there.
    for (const QKeySequence& wanted : {pressed, unshifted}) {
        for (QAction* action : m_passage.actions) {
            if (!action->shortcuts().contains(wanted)) continue;
            // Taken as a key, not as the window's shortcut, which waits.
            if (type == QEvent::ShortcutOverride)
                event->accept();
            else
                action->trigger();
            return Verdict::handled;
        }
    }
    return Verdict::none;
}

WindowBlock::WindowBlock(QWidget& window, QWidget& dialog) : m_window(window), m_dialog(&dialog) {
    qApp->installEventFilter(this);
}

WindowBlock::~WindowBlock() {
    qApp->removeEventFilter(this);
}

bool WindowBlock::eventFilter(QObject* watched, QEvent* event) {
    // The window activated, or a box over the dialog gone: the dialog is
    // active again, once the box has left the stack.
    const bool activated = event->type() == QEvent::WindowActivate && watched == &m_window;
    const bool boxGone = event->type() == QEvent::Hide && watched != m_dialog &&
                         watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow();
    if ((activated || boxGone) && m_dialog)
        QMetaObject::invokeMethod(
            m_dialog.data(),
            [window = QPointer<QWidget>(&m_window), dialog = m_dialog] {
                if (!dialog || !dialog->isVisible() || QApplication::activeModalWidget()) return;
                const QWidget* active = QApplication::activeWindow();
                if (active && active != window) return;
                dialog->raise();
                dialog->activateWindow();
            },
            Qt::QueuedConnection);
    if (!isUserInput(event->type())) return false;
    if (watched == m_window.windowHandle()) return true;
    // The window's own, not a dialog's, though the dialog is its child.
    for (const QObject* o = watched; o; o = o->parent())
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) return o == &m_window;
    return false;
}
