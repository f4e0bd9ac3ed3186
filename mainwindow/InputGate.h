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
// (a progress window's "Zrušiť"), and whatever the caller lets through
// with letThrough.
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
