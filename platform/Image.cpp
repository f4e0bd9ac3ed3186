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

// A notification, which a reader speaks as it shows.
QAccessibleInterface* readerAccessible(const QString&, QObject* object) {
    auto* reader = dynamic_cast<NoteReader*>(object);
    return reader ? new QAccessibleWidget(reader, QAccessible::Notification) : nullptr;
}
} // namespace

struct TImage::Data {
    TSurface surface;
    bool rasterSizeSet = false; // apart from the control's size
    QImage frozen;              // shares its pixels with the picture until drawing detaches them
    std::optional<Marker> marker;
    QString notes[2], tips[2];
    int bottomInset = 0;
    int zoom = 1;
    QPointF origin;
    std::optional<QPointF> dragFrom; // the raster point held by the pointer
    int wheel = 0;                   // wheel turns short of one notch

    // Drawing runs to its end inside one handler; a repaint of the changed
    // area is asked for once, and happens when the event loop gets control
    // back.
    static void canvasChanged(void* image) {
        QMetaObject::invokeMethod(static_cast<TImage*>(image), &TImage::repaintChanged,
                                  Qt::QueuedConnection);
    }
    void followSize(const TImage& image) {
        if (!rasterSizeSet) surface.setSize(image.width(), image.height());
    }
    // The view's magnification: the zoom times the view's scale.
    double factor(const TImage& image) const { return zoom * image.viewScale(); }
};

namespace {
// Notes grow with an enlarged view, never shrink below the control's font.
QFont noteFont(const TImage& image) {
    QFont f = image.font();
    if (const double s = image.viewScale(); s > 1) f.setPointSizeF(f.pointSizeF() * s);
    return f;
}

QWidget* noteReader(const TImage& image, TImage::Corner corner) {
    return image.findChild<QWidget*>(readerNames[int(corner)], Qt::FindDirectChildrenOnly);
}

void placeNoteReaders(const TImage& image) {
    for (const TImage::Corner corner : {TImage::Corner::topLeft, TImage::Corner::bottomLeft})
        noteReader(image, corner)->setGeometry(image.noteRect(corner));
}

// The rectangle of the control a rectangle of the raster shows in.
QRect widgetRect(const TImage& image, const QRect& raster, double factor) {
    if (factor == 1 && image.viewOrigin().isNull()) return raster;
    // Smoothing reaches a pixel beyond the changed ones.
    const int reach = factor == image.zoom() ? 1 : 2;
    const QPointF topLeft = image.toWidget(raster.topLeft());
    return QRectF(topLeft, QSizeF(raster.size()) * factor)
        .toAlignedRect()
        .adjusted(-reach, -reach, reach, reach);
}
} // namespace

TImage::TImage(QWidget* parent) : QWidget(parent), d(std::make_unique<Data>()) {
    // Once for the program: factories are asked before Qt's own.
    static const bool installed = [] {
        QAccessible::installFactory(readerAccessible);
        return true;
    }();
    (void)installed;
    for (const char* name : readerNames)
        new NoteReader(this, name);
    d->surface.setSize(width(), height());
    d->surface.setChangeNotifier(&Data::canvasChanged, this);
    d->surface.whenCreated([this] { update(); });
}

TImage::~TImage() = default;

TSurface& TImage::surface() {
    if (!d->surface.hasCanvas()) d->followSize(*this);
    return d->surface;
}

TCanvas& TImage::Canvas() {
    return surface().Canvas();
}

bool TImage::hasCanvas() const {
    return d->surface.hasCanvas();
}

TRect TImage::ClientRect() const {
    return {0, 0, Width(), Height()};
}

const QImage& TImage::picture() const {
    return d->surface.picture();
}

const std::optional<TImage::Marker>& TImage::marker() const {
    return d->marker;
}

QString TImage::note(Corner corner) const {
    return d->notes[int(corner)];
}

QString TImage::noteTip(Corner corner) const {
    return d->tips[int(corner)];
}

int TImage::zoom() const {
    return d->zoom;
}

QPointF TImage::viewOrigin() const {
    return d->origin;
}

void TImage::setRasterSize(QSize size) {
    d->rasterSizeSet = true;
    d->surface.setSize(size.width(), size.height());
    update();
}

// The surface holds the raster's size once one is set (or the raster's own,
// once it is made).
int TImage::Width() const {
    return d->rasterSizeSet ? d->surface.Width() : width();
}

int TImage::Height() const {
    return d->rasterSizeSet ? d->surface.Height() : height();
}

double TImage::viewScale() const {
    if (!d->rasterSizeSet) return 1;
    const int w = d->surface.Width(), h = d->surface.Height();
    if (w <= 0 || h <= 0 || (width() == w && height() == h)) return 1;
    return std::min(double(width()) / w, double(height()) / h);
}

QPointF TImage::toWidget(QPointF raster) const {
    return (raster - d->origin) * d->factor(*this);
}

QPointF TImage::toRaster(QPointF widget) const {
    return widget / d->factor(*this) + d->origin;
}

void TImage::resizeEvent(QResizeEvent* event) {
    d->followSize(*this);
    placeNoteReaders(*this);
    QWidget::resizeEvent(event);
}

void TImage::repaintChanged() {
    if (!d->surface.hasCanvas()) return;
    const QRect changed = d->surface.Canvas().takeDirty();
    if (d->frozen.isNull()) update(widgetRect(*this, changed, d->factor(*this)));
}

namespace {
// The marker, in the control's pixels whatever the zoom: its tip this far
// ahead of the robot, its tail this far behind, a halo round it.
constexpr double markerTip = 12, markerTail = 8, markerHalo = 2;
constexpr int noteMargin = 6, notePadding = 5;

// Where the marker stands over the control; empty for none.
QRect markerRect(const TImage& image) {
    const auto& marker = image.marker();
    if (!marker) return {};
    const QPointF at = image.toWidget({marker->x + 0.5, marker->y + 0.5});
    const double r = markerTip + markerHalo + 1;
    return QRectF(at - QPointF(r, r), QSizeF(2 * r, 2 * r)).toAlignedRect();
}
} // namespace

QRect TImage::noteRect(Corner corner) const {
    const QString& text = d->notes[int(corner)];
    if (text.isEmpty()) return {};
    const int room = std::max(40, width() - 2 * noteMargin - 2 * notePadding);
    QRect r = QFontMetrics(noteFont(*this), const_cast<TImage*>(this))
                  .boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, text);
    r.setSize(r.size() + QSize(2 * notePadding, 2 * notePadding));
    if (corner == Corner::topLeft)
        r.moveTopLeft({noteMargin, noteMargin});
    else
        r.moveBottomLeft({noteMargin, height() - 1 - noteMargin - d->bottomInset});
    return r;
}

void TImage::setBottomInset(int pixels) {
    if (d->bottomInset == pixels) return;
    const QRect old = noteRect(Corner::bottomLeft);
    d->bottomInset = pixels;
    update(old | noteRect(Corner::bottomLeft));
    placeNoteReaders(*this);
}

void TImage::setNote(Corner corner, const QString& text, const QString& tip) {
    // A note's tip shown goes with the note.
    const QString oldTip = d->tips[int(corner)];
    d->tips[int(corner)] = text.isEmpty() ? QString() : tip;
    if (!oldTip.isEmpty() && oldTip != d->tips[int(corner)] && QToolTip::isVisible() &&
        QToolTip::text() == oldTip)
        QToolTip::hideText();
    if (d->notes[int(corner)] == text) return;
    const QRect old = noteRect(corner);
    d->notes[int(corner)] = text;
    update(old | noteRect(corner));
    // Shown anew for a new text, so that a reader speaks it as it does a
    // note that appears.
    QWidget* reader = noteReader(*this, corner);
    reader->hide();
    reader->setAccessibleName(text);
    reader->setGeometry(noteRect(corner));
    reader->setVisible(!text.isEmpty());
}

namespace {
void paintNote(const TImage& image, QPainter& painter, TImage::Corner corner) {
    const QRect r = image.noteRect(corner);
    if (r.isEmpty()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(QColor(255, 255, 225, 235));
    painter.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.setPen(Qt::black);
    painter.setFont(noteFont(image));
    painter.drawText(r.adjusted(notePadding, notePadding, -notePadding, -notePadding),
                     Qt::TextWordWrap, image.note(corner));
}
} // namespace

void TImage::setMarker(std::optional<Marker> marker) {
    if (!d->marker && !marker) return;
    const QRect old = markerRect(*this);
    d->marker = marker;
    update(old | markerRect(*this));
}

namespace {
// The view stays on the raster.
QPointF kept(const TImage& image, QPointF origin) {
    const double w = image.width() / image.viewScale(), h = image.height() / image.viewScale();
    const double maxX = std::max(0.0, w - w / image.zoom());
    const double maxY = std::max(0.0, h - h / image.zoom());
    return {std::clamp(origin.x(), 0.0, maxX), std::clamp(origin.y(), 0.0, maxY)};
}
} // namespace

void TImage::zoomAt(QPointF at, int zoom) {
    zoom = std::clamp(zoom, 1, maxZoom);
    const QPointF held = toRaster(at);
    const bool changed = zoom != d->zoom;
    d->zoom = zoom;
    const QPointF origin = kept(*this, held - at / zoom);
    if (origin != d->origin || changed) {
        d->origin = origin;
        update();
    }
}

void TImage::zoomSteps(int steps, std::optional<QPointF> at) {
    int zoom = d->zoom;
    for (; steps > 0 && zoom < maxZoom; --steps)
        zoom *= 2;
    for (; steps < 0 && zoom > 1; ++steps)
        zoom /= 2;
    if (zoom != d->zoom) zoomAt(at.value_or(QRectF(rect()).center()), zoom);
}

void TImage::wheelEvent(QWheelEvent* event) {
    d->wheel += event->angleDelta().y();
    int steps = 0;
    for (; d->wheel >= 120; d->wheel -= 120)
        ++steps;
    for (; d->wheel <= -120; d->wheel += 120)
        --steps;
    zoomSteps(steps, event->position());
    event->accept();
}

void TImage::mousePressEvent(QMouseEvent* event) {
    emit pressed();
    if (event->button() != Qt::LeftButton || d->zoom == 1) return QWidget::mousePressEvent(event);
    d->dragFrom = toRaster(event->position());
    setCursor(Qt::ClosedHandCursor);
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    if (!d->dragFrom) return QWidget::mouseMoveEvent(event);
    const QPointF origin = kept(*this, *d->dragFrom - event->position() / d->factor(*this));
    if (origin == d->origin) return;
    d->origin = origin;
    update();
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    if (!d->dragFrom || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    d->dragFrom.reset();
    unsetCursor();
}

void TImage::freeze() {
    d->frozen = d->surface.picture();
}

void TImage::thaw() {
    if (d->frozen.isNull()) return;
    d->frozen = QImage();
    update();
}

void TImage::paintEvent(QPaintEvent* event) {
    const QImage& shown = d->frozen.isNull() ? d->surface.picture() : d->frozen;
    if (shown.isNull()) return;
    QPainter painter(this);
    // At a fractional scale factor a raster pixel spans one screen pixel or
    // two in turn: smoothed, every line of one width looks one width.
    const double scale = devicePixelRatioF();
    if (scale != std::floor(scale) && d->zoom == 1)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double f = d->factor(*this);
    if (f == 1 && d->origin.isNull()) {
        const QRect area = event->rect() & shown.rect();
        painter.drawImage(area.topLeft(), shown, area);
    } else if (d->zoom == 1) {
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
    if (const auto& marker = d->marker) {
        const QPointF at = toWidget({marker->x + 0.5, marker->y + 0.5});
        const double h = marker->heading * M_PI / 180;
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
    paintNote(*this, painter, Corner::topLeft);
    paintNote(*this, painter, Corner::bottomLeft);
}

bool TImage::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (const Corner corner : {Corner::topLeft, Corner::bottomLeft}) {
            if (!d->tips[int(corner)].isEmpty() && noteRect(corner).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), d->tips[int(corner)], this);
                return true;
            }
        }
    }
    return QWidget::event(event);
}
