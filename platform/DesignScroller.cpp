#include "platform/DesignScroller.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

// This object and both bars are children of the window, which deletes them.
DesignScroller::DesignScroller(QWidget& window, QSize designed)
    : QObject(&window), m_window(window), m_designed(designed),
      m_horizontal(new QScrollBar(Qt::Horizontal, &window)),
      m_vertical(new QScrollBar(Qt::Vertical, &window)) {
    for (QScrollBar* bar : {m_horizontal, m_vertical}) {
        bar->hide();
        bar->setFocusPolicy(Qt::NoFocus); // the designed tab order stays as it is
        // Either bar sends both values, so scrollTo gets the complete offset whichever one moved.
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            scrollTo({m_horizontal->value(), m_vertical->value()});
        });
    }
    window.installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { showWidget(now); });
}

bool DesignScroller::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window) {
        if (event->type() == QEvent::Resize) {
            // Has to come first: layoutBars computes the content size from m_grown, which is set
            // here.
            grow();
            layoutBars();
        }
        if (event->type() == QEvent::Show && m_refitOnShow) {
            // Cleared before the timer starts, so one request leads to one refit and later shows
            // do not resize the window again.
            m_refitOnShow = false;
            // The frame is known once the window manager has taken the window.
            QTimer::singleShot(200, this, [this] { fitScreen(); });
        }
    }
    return false;
}

void DesignScroller::growWith(QWidget* area) {
    m_area = area;
    m_areaDesigned = area->geometry().translated(m_offset);
    m_beside.clear();
    for (QObject* child : m_window.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow() && widget != area && widget != m_horizontal &&
            widget != m_vertical && widget->x() >= area->geometry().right())
            m_beside.push_back({widget, widget->geometry().translated(m_offset), widget->font()});
    }
    grow();
}

void DesignScroller::grow() {
    if (!m_area) return;
    const QSize room = m_window.size() - m_designed;
    const double whole = std::min(double(m_window.width()) / m_designed.width(),
                                  double(m_window.height()) / m_designed.height());
    const double scale =
        whole >= 1 ? whole
                   : std::max(smallestScale,
                              std::min(double(m_areaDesigned.width() + room.width()) /
                                           m_areaDesigned.width(),
                                       double(m_areaDesigned.height() + room.height()) /
                                           m_areaDesigned.height()));
    auto scaled = [](const QRect& r, double by) {
        const QPoint from(int(std::lround(r.left() * by)), int(std::lround(r.top() * by)));
        const QPoint to(int(std::lround((r.right() + 1) * by)),
                        int(std::lround((r.bottom() + 1) * by)));
        return QRect(from, to - QPoint(1, 1));
    };
    const QRect area = whole >= 1
                           ? scaled(m_areaDesigned, scale)
                           : QRect(m_areaDesigned.topLeft(),
                                   QSize(int(std::lround(m_areaDesigned.width() * scale)),
                                         int(std::lround(m_areaDesigned.height() * scale))));
    const QSize grown = whole >= 1 ? QSize(int(std::lround(m_designed.width() * scale)),
                                           int(std::lround(m_designed.height() * scale))) -
                                         m_designed
                                   : area.size() - m_areaDesigned.size();
    const double fonts = whole >= 1 ? scale : 1;
    if (grown == m_grown && fonts == m_scale) return;
    m_grown = grown;
    m_scale = fonts;
    // Placed as the scrolled content is, by the offset the bars now have.
    m_area->setGeometry(area.translated(-m_offset));
    const int middle = m_areaDesigned.center().y();
    for (const Beside& b : m_beside) {
        if (whole >= 1) {
            b.widget->setGeometry(scaled(b.designed, scale).translated(-m_offset));
        } else {
            b.widget->setGeometry(b.designed.translated(
                -m_offset + QPoint(grown.width(), b.designed.y() > middle ? grown.height() : 0)));
        }
        QFont font = b.font;
        if (fonts != 1) {
            if (font.pointSizeF() > 0)
                font.setPointSizeF(font.pointSizeF() * fonts);
            else
                font.setPixelSize(int(std::lround(font.pixelSize() * fonts)));
        }
        b.widget->setFont(font);
    }
}

void DesignScroller::layoutBars() {
    const QSize size = m_window.size();
    // The content as large as the area now is.
    const QSize content = m_designed + m_grown;
    const int barWidth = m_vertical->sizeHint().width();
    const int barHeight = m_horizontal->sizeHint().height();
    // Each bar takes room from the other direction.
    bool needH = size.width() < content.width();
    bool needV = size.height() < content.height();
    // One bar can make the other necessary. With content of 1261 by 715 and bars 15 thick, a
    // window of 1261 by 700 lacks only height, but the vertical bar leaves 1246 of width, so the
    // horizontal bar is needed as well.
    for (int i = 0; i < 2; ++i) {
        needH = size.width() - (needV ? barWidth : 0) < content.width();
        needV = size.height() - (needH ? barHeight : 0) < content.height();
    }
    const int visibleW = size.width() - (needV ? barWidth : 0);
    const int visibleH = size.height() - (needH ? barHeight : 0);
    // An empty range forces the value to 0, which brings the content back to its unscrolled place
    // when the bar goes away.
    m_horizontal->setRange(0, needH ? content.width() - visibleW : 0);
    m_horizontal->setPageStep(std::max(1, visibleW));
    m_horizontal->setSingleStep(20);
    m_vertical->setRange(0, needV ? content.height() - visibleH : 0);
    m_vertical->setPageStep(std::max(1, visibleH));
    m_vertical->setSingleStep(20);
    m_horizontal->setGeometry(0, size.height() - barHeight, visibleW, barHeight);
    m_vertical->setGeometry(size.width() - barWidth, 0, barWidth, visibleH);
    m_horizontal->setVisible(needH);
    m_vertical->setVisible(needV);
    // Kept on top, as the scrolled controls are siblings and could cover the bars.
    m_horizontal->raise();
    m_vertical->raise();
    scrollTo({m_horizontal->value(), m_vertical->value()});
}

void DesignScroller::scrollTo(QPoint offset) {
    // Old minus new: scrolling from 0 to 30 moves each widget by -30. Moving by a difference keeps
    // the distances between widgets without storing their places.
    const QPoint delta = m_offset - offset;
    if (delta.isNull()) return;
    m_offset = offset;
    for (QObject* child : m_window.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Child windows such as dialogs have positions on the screen, not in the content, and the
        // bars stay at the edges.
        if (!widget || widget->isWindow() || widget == m_horizontal || widget == m_vertical)
            continue;
        widget->move(widget->pos() + delta);
    }
}

void DesignScroller::showWidget(QWidget* widget) {
    // The widget is null when no widget has the focus any more, and focus in another window is no
    // reason to scroll this one.
    if (!widget || widget->window() != &m_window || widget == &m_window) return;
    if (!m_horizontal->isVisible() && !m_vertical->isVisible()) return;
    const QRect r(widget->mapTo(&m_window, QPoint(0, 0)), widget->size());
    const int visibleW = m_vertical->isVisible() ? m_vertical->x() : m_window.width();
    const int visibleH = m_horizontal->isVisible() ? m_horizontal->y() : m_window.height();
    // Smallest move that shows the span: start 580, length 40 in 600 visible gives 20. A span
    // longer than the view is aligned at its start, since min never moves past it.
    auto shift = [](int start, int length, int visible) {
        if (start < 0) return start;
        if (start + length > visible) return std::min(start, start + length - visible);
        return 0;
    };
    m_horizontal->setValue(m_horizontal->value() + shift(r.x(), r.width(), visibleW));
    m_vertical->setValue(m_vertical->value() + shift(r.y(), r.height(), visibleH));
}

void DesignScroller::fitInto(const QRect& available) {
    QMargins frame;
    // Before the window is shown its frame is unknown and counts as 0.
    if (m_window.windowHandle() && m_window.isVisible())
        frame = m_window.windowHandle()->frameMargins();
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    // Only ever shrinks the window, and the room counts as at least 100 by 100 however small the
    // available area is.
    const QSize size = m_window.size().boundedTo(room.expandedTo(QSize(100, 100)));
    if (size != m_window.size()) m_window.resize(size);
    // The frame's place, kept inside the available area.
    const QSize outer = size.grownBy(frame);
    QPoint place = m_window.pos();
    // QRect::right() is the last pixel inside, hence the + 1. In an area 1920 wide an outer width
    // of 1300 moves a window at 800 to 620. The outer max wins when the window is too large, so
    // its left and top edges stay in view.
    place.setX(
        std::max(available.left(), std::min(place.x(), available.right() + 1 - outer.width())));
    place.setY(
        std::max(available.top(), std::min(place.y(), available.bottom() + 1 - outer.height())));
    if (place != m_window.pos()) m_window.move(place);
}

void DesignScroller::fitScreen() {
    QScreen* screen = m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // The fit below then lacks the frame, so eventFilter repeats it after the window is shown.
    if (!m_window.isVisible()) m_refitOnShow = true;
    fitInto(screen->availableGeometry());
}
