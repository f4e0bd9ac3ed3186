#pragma once

#include "picture/ShownDrawing.h"
#include "view/Pace.h"

#include <QList>
#include <QObject>
#include <QPoint>

#include <functional>

class QAction;
class QMenu;
class QWidget;

// The drawing area's menu, built apart from the form that paints and
// draws: its items in order, and their shortcuts, which work in the whole
// window. What each item does is the form's, handed in.
class PictureMenu : public QObject {
public:
    // The timeline's moves: a step of the path, a tenth of it, to either end.
    using Move = TimelineMove;
    struct Handlers {
        std::function<void()> save, copy, print, rules;
        std::function<void(Pace pace)> speed;
        std::function<void(bool shown)> showRobot;
        std::function<void(bool followed)> follow;
        std::function<void()> originalSize;
        std::function<void(int steps)> zoom; // twice as large per step, around the centre
        // Where the menu key opens the menu, on the screen.
        std::function<QPoint()> keyboardPlace;
        // Called before the menu opens; false keeps it shut.
        std::function<bool()> mayOpen;
        std::function<void(bool shown)> timeline;
        std::function<void(Move)> move;
        std::function<void()> saveAnimation;
    };
    PictureMenu(QWidget& window, Handlers handlers);

    QMenu* menu() const { return m_menu; }
    QAction* save() const { return m_save; }
    // Enabled, as the timeline, once a pass over a file has drawn.
    QAction* saveAnimation() const { return m_saveAnimation; }
    QAction* copy() const { return m_copy; }
    QAction* print() const { return m_print; }
    QMenu* speedMenu() const { return m_speedMenu; }
    QAction* showRobot() const { return m_showRobot; }
    QAction* originalSize() const { return m_originalSize; }
    QAction* followFile() const { return m_followFile; }
    QAction* rules() const { return m_rules; }
    QAction* timeline() const { return m_timeline; }
    // The pace chosen as the menu shows it, without a handler's call.
    void showPace(Pace pace);
    // The moves' keys work only while the timeline is shown.
    void enableMoves(bool enabled);
    // What works while a drawing is watched: the view's zoom, the pace and
    // the timeline.
    QList<QAction*> viewActions() const {
        return QList<QAction*>{m_originalSize, m_zoomIn, m_zoomOut, m_timeline} + m_speeds +
               m_moves;
    }

    // Save, copy and print are for a picture that is there.
    void enablePictureItems(bool enabled);
    void popup(const QPoint& globalPos);

private:
    QAction* windowAction(const QString& text, const QList<QKeySequence>& keys);
    void addPictureItems();
    void addWatchingItems();

    QWidget& m_window;
    Handlers m_handlers;
    QMenu* m_menu;
    QAction *m_save = nullptr, *m_copy = nullptr, *m_print = nullptr;
    QAction* m_saveAnimation = nullptr;
    QMenu* m_speedMenu = nullptr;
    QAction *m_showRobot = nullptr, *m_originalSize = nullptr, *m_followFile = nullptr;
    QAction* m_rules = nullptr;
    QAction* m_timeline = nullptr;
    QList<QAction*> m_moves;
    QAction *m_zoomIn = nullptr, *m_zoomOut = nullptr;
    QList<QAction*> m_speeds;
};
