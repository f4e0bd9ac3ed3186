#include "platform/Image.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>

TImage::TImage(QWidget* parent) : QWidget(parent) {
    m_surface.setSize(width(), height());
    m_surface.setChangeNotifier(&TImage::canvasChanged, this);
    m_surface.whenCreated([this] { update(); });
}

TImage::~TImage() = default;

void TImage::resizeEvent(QResizeEvent* event) {
    m_surface.setSize(width(), height());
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
    if (m_zoom == 1 && m_origin.isNull()) return raster;
    const QPointF topLeft = toWidget(raster.topLeft());
    return QRectF(topLeft, QSizeF(raster.size()) * m_zoom).toAlignedRect().adjusted(-1, -1, 1, 1);
}

QRect TImage::markerRect() const {
    if (!m_marker) return {};
    const QPointF at = toWidget({m_marker->x + 0.5, m_marker->y + 0.5});
    return QRectF(at - QPointF(10, 10), QSizeF(20, 20)).toAlignedRect();
}

void TImage::setMarker(std::optional<Marker> marker) {
    if (!m_marker && !marker) return;
    const QRect old = markerRect();
    m_marker = marker;
    update(old | markerRect());
}

void TImage::setOrigin(QPointF origin) {
    // The view stays on the raster.
    const double w = width(), h = height();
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
    if (event->button() != Qt::LeftButton || m_zoom == 1) return QWidget::mousePressEvent(event);
    m_dragFrom = toRaster(event->position());
    setCursor(Qt::ClosedHandCursor);
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragFrom) return QWidget::mouseMoveEvent(event);
    setOrigin(*m_dragFrom - event->position() / m_zoom);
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
    if (m_zoom == 1 && m_origin.isNull()) {
        const QRect area = event->rect() & shown.rect();
        painter.drawImage(area.topLeft(), shown, area);
    } else {
        // Only the raster pixels under the repainted part, as sharp squares.
        const QRectF wanted(toRaster(event->rect().topLeft()),
                            QSizeF(event->rect().size()) / m_zoom);
        const QRect source = wanted.toAlignedRect() & shown.rect();
        painter.drawImage(QRectF(toWidget(source.topLeft()), QSizeF(source.size()) * m_zoom), shown,
                          source);
    }
    if (m_marker) {
        const QPointF at = toWidget({m_marker->x + 0.5, m_marker->y + 0.5});
        const double h = m_marker->heading * M_PI / 180;
        auto point = [&](double angle, double r) {
            return at + QPointF(r * std::sin(h + angle), -r * std::cos(h + angle));
        };
        QPainterPath triangle;
        triangle.moveTo(point(0, 8));
        triangle.lineTo(point(2.5, 6));
        triangle.lineTo(point(-2.5, 6));
        triangle.closeSubpath();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(120, 0, 0), 1));
        painter.setBrush(QColor(230, 30, 30, 200));
        painter.drawPath(triangle);
    }
}
