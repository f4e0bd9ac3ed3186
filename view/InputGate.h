#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QWidget;

// While it lives, every input a person gives the program is swallowed, not
// queued: what a pass or a write is doing cannot be changed under it.
// Escape calls escape(). What is let through: the window given to open()
// (a progress window's "Zrušiť"), a modal box or dialog shown meanwhile,
// and whatever the caller lets through with letThrough.
class InputGate : public QObject {
public:
    explicit InputGate(std::function<void()> escape);
    ~InputGate() override;

    void open(QWidget* window) { m_open = window; }

    // The keys of these actions trigger them, as their shortcuts would;
    // the window's shortcuts wait while the program is busy. Space calls
    // space, when set. Pointer input for these widgets and their children
    // reaches them.
    struct Passage {
        QList<QAction*> actions;
        std::function<void()> space;
        QList<QObject*> pointerTargets;
    };
    void letThrough(Passage passage) { m_passage = std::move(passage); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Verdict { through, handled, none };
    Verdict passage(QObject* watched, QEvent* event);

    std::function<void()> m_escape;
    QPointer<QWidget> m_open;
    Passage m_passage;
};

// While it lives, a person's input to this window (and its children) is
// swallowed, as if the dialog over it were modal to Qt: the window handing
// on its activation to the dialog, as when a box over the dialog closes.
// The window's close box, which Qt drops for a window under a modal one,
// still reaches it.
class WindowBlock : public QObject {
public:
    WindowBlock(QWidget& window, QWidget& dialog);
    ~WindowBlock() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    QPointer<QWidget> m_dialog;
};
