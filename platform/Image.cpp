#include "platform/Image.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace {
// What a note says, for a screen reader: a widget over the note, shown
// while the note is, named with its text, that paints nothing (the note is
// painted with the picture's other overlays) and lets the pointer through.
// A child and not a member, so that the control's size stays the one
// programs built against the library know.
class NoteReader : public QWidget {
public:
    NoteReader(QWidget* image, const char* name) : QWidget(image) {
        setObjectName(name);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

const char* const readerNames[2] = {"noteTopLeft", "noteBottomLeft"};

// Marks a raster whose size is set apart from the control's; a child, as
// the note readers are.
class RasterSize : public QObject {
public:
    explicit RasterSize(QObject* image) : QObject(image) { setObjectName("rasterSize"); }
};

bool rasterSizeSet(const QObject* image) {
    return image->findChild<QObject*>("rasterSize", Qt::FindDirectChildrenOnly) != nullptr;
}

// A notification, which a reader speaks as it shows.
QAccessibleInterface* readerAccessible(const QString&, QObject* object) {
    auto* reader = dynamic_cast<NoteReader*>(object);
    return reader ? new QAccessibleWidget(reader, QAccessible::Notification) : nullptr;
}
} // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) {
    // Once for the program: factories are asked before Qt's own.
    static const bool installed = [] {
        QAccessible::installFactory(readerAccessible);
        return true;
    }();
    (void)installed;
    for (const char* name : readerNames)
        new NoteReader(this, name);
    m_surface.setSize(width(), height());
    m_surface.setChangeNotifier(&TImage::canvasChanged, this);
    m_surface.whenCreated([this] { update(); });
}

TImage::~TImage() = default;

void TImage::setRasterSize(QSize size) {
    if (!rasterSizeSet(this)) new RasterSize(this);
    m_surface.setSize(size.width(), size.height());
    update();
}

// The surface holds the raster's size once one is set (or the raster's own,
// once it is made).
int TImage::Width() const {
    return rasterSizeSet(this) ? m_surface.Width() : width();
}

int TImage::Height() const {
    return rasterSizeSet(this) ? m_surface.Height() : height();
}

void TImage::followSize() {
    if (!rasterSizeSet(this)) m_surface.setSize(width(), height());
}

double TImage::viewScale() const {
    if (!rasterSizeSet(this)) return 1;
    const int w = m_surface.Width(), h = m_surface.Height();
    if (w <= 0 || h <= 0 || (width() == w && height() == h)) return 1;
    return std::min(double(width()) / w, double(height()) / h);
}

QPointF TImage::toWidget(QPointF raster) const {
    return (raster - m_origin) * factor();
}

QPointF TImage::toRaster(QPointF widget) const {
    return widget / factor() + m_origin;
}

// Notes grow with an enlarged view, never shrink below the control's font.
QFont TImage::noteFont() const {
    QFont f = font();
    if (const double s = viewScale(); s > 1) f.setPointSizeF(f.pointSizeF() * s);
    return f;
}

QWidget* TImage::noteReader(Corner corner) const {
    return findChild<QWidget*>(readerNames[int(corner)], Qt::FindDirectChildrenOnly);
}

void TImage::placeNoteReaders() {
    for (const Corner corner : {Corner::topLeft, Corner::bottomLeft})
        noteReader(corner)->setGeometry(noteRect(corner));
}

void TImage::resizeEvent(QResizeEvent* event) {
    followSize();
    placeNoteReaders();
    QWidget::resizeEvent(event);
}

// Drawing runs to its end inside one handler; a repaint of the changed area
// is asked for once, and happens when the event loop gets control back.
void TImage::canvasChanged(void* self) {
    auto* image = static_cast<TImage*>(self);
    QMetaObject::invokeMethod(image, &TImage::repaintChanged, Qt::QueuedConnection);
}

void TImage::repaintChanged() {
    if (!m_surface.hasCanvas()) return;
    const QRect changed = m_surface.Canvas().takeDirty();
    if (m_frozen.isNull()) update(widgetRect(changed));
}

QRect TImage::widgetRect(const QRect& raster) const {
    const double f = factor();
    if (f == 1 && m_origin.isNull()) return raster;
    // Smoothing reaches a pixel beyond the changed ones.
    const int reach = f == m_zoom ? 1 : 2;
    const QPointF topLeft = toWidget(raster.topLeft());
    return QRectF(topLeft, QSizeF(raster.size()) * f)
        .toAlignedRect()
        .adjusted(-reach, -reach, reach, reach);
}

namespace {
// The marker, in the control's pixels whatever the zoom: its tip this far
// ahead of the robot, its tail this far behind, a halo round it.
constexpr double markerTip = 12, markerTail = 8, markerHalo = 2;
constexpr int noteMargin = 6, notePadding = 5;
} // namespace

QRect TImage::markerRect() const {
    if (!m_marker) return {};
    const QPointF at = toWidget({m_marker->x + 0.5, m_marker->y + 0.5});
    const double r = markerTip + markerHalo + 1;
    return QRectF(at - QPointF(r, r), QSizeF(2 * r, 2 * r)).toAlignedRect();
}

QRect TImage::noteRect(Corner corner) const {
    const QString& text = m_notes[int(corner)];
    if (text.isEmpty()) return {};
    const int room = std::max(40, width() - 2 * noteMargin - 2 * notePadding);
    QRect r = QFontMetrics(noteFont(), const_cast<TImage*>(this))
                  .boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, text);
    r.setSize(r.size() + QSize(2 * notePadding, 2 * notePadding));
    if (corner == Corner::topLeft)
        r.moveTopLeft({noteMargin, noteMargin});
    else
        r.moveBottomLeft({noteMargin, height() - 1 - noteMargin - m_bottomInset});
    return r;
}

void TImage::setBottomInset(int pixels) {
    if (m_bottomInset == pixels) return;
    const QRect old = noteRect(Corner::bottomLeft);
    m_bottomInset = pixels;
    update(old | noteRect(Corner::bottomLeft));
    placeNoteReaders();
}

void TImage::setNote(Corner corner, const QString& text, const QString& tip) {
    // A note's tip shown goes with the note.
    const QString oldTip = m_tips[int(corner)];
    m_tips[int(corner)] = text.isEmpty() ? QString() : tip;
    if (!oldTip.isEmpty() && oldTip != m_tips[int(corner)] && QToolTip::isVisible() &&
        QToolTip::text() == oldTip)
        QToolTip::hideText();
    if (m_notes[int(corner)] == text) return;
    const QRect old = noteRect(corner);
    m_notes[int(corner)] = text;
    update(old | noteRect(corner));
    // Shown anew for a new text, so that a reader speaks it as it does a
    // note that appears.
    QWidget* reader = noteReader(corner);
    reader->hide();
    reader->setAccessibleName(text);
    reader->setGeometry(noteRect(corner));
    reader->setVisible(!text.isEmpty());
}

void TImage::paintNote(QPainter& painter, Corner corner) const {
    const QRect r = noteRect(corner);
    if (r.isEmpty()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(QColor(255, 255, 225, 235));
    painter.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.setPen(Qt::black);
    painter.setFont(noteFont());
    painter.drawText(r.adjusted(notePadding, notePadding, -notePadding, -notePadding),
                     Qt::TextWordWrap, m_notes[int(corner)]);
}

void TImage::setMarker(std::optional<Marker> marker) {
    if (!m_marker && !marker) return;
    const QRect old = markerRect();
    m_marker = marker;
    update(old | markerRect());
}

void TImage::setOrigin(QPointF origin) {
    // The view stays on the raster.
    const double w = width() / viewScale(), h = height() / viewScale();
    const double maxX = std::max(0.0, w - w / m_zoom), maxY = std::max(0.0, h - h / m_zoom);
    origin.setX(std::clamp(origin.x(), 0.0, maxX));
    origin.setY(std::clamp(origin.y(), 0.0, maxY));
    if (origin == m_origin) return;
    m_origin = origin;
    update();
}

void TImage::zoomAt(QPointF at, int zoom) {
    zoom = std::clamp(zoom, 1, maxZoom);
    const QPointF held = toRaster(at);
    const bool changed = zoom != m_zoom;
    m_zoom = zoom;
    setOrigin(held - at / zoom);
    if (changed) update();
}

void TImage::zoomSteps(int steps, std::optional<QPointF> at) {
    int zoom = m_zoom;
    for (; steps > 0 && zoom < maxZoom; --steps)
        zoom *= 2;
    for (; steps < 0 && zoom > 1; ++steps)
        zoom /= 2;
    if (zoom != m_zoom) zoomAt(at.value_or(QRectF(rect()).center()), zoom);
}

void TImage::wheelEvent(QWheelEvent* event) {
    m_wheel += event->angleDelta().y();
    int steps = 0;
    for (; m_wheel >= 120; m_wheel -= 120)
        ++steps;
    for (; m_wheel <= -120; m_wheel += 120)
        --steps;
    zoomSteps(steps, event->position());
    event->accept();
}

void TImage::mousePressEvent(QMouseEvent* event) {
    emit pressed();
    if (event->button() != Qt::LeftButton || m_zoom == 1) return QWidget::mousePressEvent(event);
    m_dragFrom = toRaster(event->position());
    setCursor(Qt::ClosedHandCursor);
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragFrom) return QWidget::mouseMoveEvent(event);
    setOrigin(*m_dragFrom - event->position() / factor());
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragFrom || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    m_dragFrom.reset();
    unsetCursor();
}

void TImage::freeze() {
    m_frozen = m_surface.picture();
}

void TImage::thaw() {
    if (m_frozen.isNull()) return;
    m_frozen = QImage();
    update();
}

void TImage::paintEvent(QPaintEvent* event) {
    const QImage& shown = m_frozen.isNull() ? m_surface.picture() : m_frozen;
    if (shown.isNull()) return;
    QPainter painter(this);
    // At a fractional scale factor a raster pixel spans one screen pixel or
    // two in turn: smoothed, every line of one width looks one width.
    const double scale = devicePixelRatioF();
    if (scale != std::floor(scale) && m_zoom == 1)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double f = factor();
    if (f == 1 && m_origin.isNull()) {
        const QRect area = event->rect() & shown.rect();
        painter.drawImage(area.topLeft(), shown, area);
    } else if (m_zoom == 1) {
        // Enlarged to fit, smoothly: the whole raster drawn through the
        // repainted part's clip, so that no seam shows where parts meet.
        const QRectF whole(QPointF(0, 0), QSizeF(shown.size()) * f);
        const QRect covered(0, 0, int(whole.width()), int(whole.height()));
        for (const QRect& bare : QRegion(event->rect()).subtracted(covered))
            painter.fillRect(bare, Qt::white);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(whole, shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    } else {
        // Only the raster pixels under the repainted part, as sharp squares.
        const QRectF wanted(toRaster(event->rect().topLeft()), QSizeF(event->rect().size()) / f);
        const QRect source = wanted.toAlignedRect() & shown.rect();
        painter.drawImage(QRectF(toWidget(source.topLeft()), QSizeF(source.size()) * f), shown,
                          source);
    }
    if (m_marker) {
        const QPointF at = toWidget({m_marker->x + 0.5, m_marker->y + 0.5});
        const double h = m_marker->heading * M_PI / 180;
        auto point = [&](double angle, double r) {
            return at + QPointF(r * std::sin(h + angle), -r * std::cos(h + angle));
        };
        // A dart from its tail to its tip, red in a dark outline in a white
        // halo, so that it shows on black lines as on white.
        QPainterPath dart;
        dart.moveTo(point(0, markerTip));
        dart.lineTo(point(2.6, markerTail / std::cos(M_PI - 2.6)));
        dart.lineTo(point(M_PI, markerTail / 2));
        dart.lineTo(point(-2.6, markerTail / std::cos(M_PI - 2.6)));
        dart.closeSubpath();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(
            QPen(Qt::white, 1 + 2 * markerHalo, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(dart);
        painter.setPen(QPen(QColor(90, 0, 0), 1.2));
        painter.setBrush(QColor(230, 30, 30));
        painter.drawPath(dart);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    paintNote(painter, Corner::topLeft);
    paintNote(painter, Corner::bottomLeft);
}

bool TImage::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (const Corner corner : {Corner::topLeft, Corner::bottomLeft}) {
            if (!m_tips[int(corner)].isEmpty() && noteRect(corner).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), m_tips[int(corner)], this);
                return true;
            }
        }
    }
    return QWidget::event(event);
}
