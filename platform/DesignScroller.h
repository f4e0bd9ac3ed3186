#pragma once

#include <QFont>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <utility>
#include <vector>

class QScrollBar;
class QWidget;

// Keeps a window's designed content reachable on a small screen. The
// window's controls stand where the designer put them in a client area of
// the designed size. While the window is smaller than its content, scroll
// bars appear at its edges and scroll the whole content together; no
// control moves against another or changes its size. At the designed size
// there are no scroll bars and every control is at its designed place.
// Keyboard focus scrolls the control that takes it into view.
class DesignScroller : public QObject {
    Q_OBJECT
public:
    DesignScroller(QWidget& window, QSize designed);

    // In a larger window the whole design grows alike, keeping its
    // proportions: `area`, and the controls right of it with their text, so
    // that they are read from as far as the picture. In a smaller one
    // `area` alone gives up room, down to half its size (then the bars
    // scroll), and the controls right of it keep their size beside its
    // right edge (those below its middle beside its bottom edge too). At
    // the designed size every control has its designed place, size and
    // font.
    void growWith(QWidget* area);
    static constexpr double smallestScale = 0.5;

    // How far the content is scrolled (0, 0 at the designed place).
    QPoint offset() const { return m_offset; }
    QScrollBar* horizontalBar() const { return m_horizontal; }
    QScrollBar* verticalBar() const { return m_vertical; }

    // Makes the window, with its frame, no larger than the available area
    // and moves it inside that area where it would stand out of it.
    void fitInto(const QRect& available);
    // The same for the available area of the window's screen, once now and
    // again once the window manager has framed the shown window.
    void fitScreen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutBars();
    void grow();
    void scrollTo(QPoint offset);
    void showWidget(QWidget* widget);

    QWidget& m_window;
    QSize m_designed;
    QScrollBar* m_horizontal;
    QScrollBar* m_vertical;
    QPoint m_offset;
    bool m_refitOnShow = false;
    QWidget* m_area = nullptr;
    QRect m_areaDesigned;
    struct Beside {
        QWidget* widget;
        QRect designed;
        QFont font;
    };
    std::vector<Beside> m_beside;
    QSize m_grown;       // by so much now
    double m_scale = 1; // of the whole design, in a larger window
};
