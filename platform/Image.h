#pragma once

#include "platform/Export.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

// The image control: a widget that owns one drawing surface and shows it.
// The raster and its canvas are made on the first request for the canvas,
// at the control's size then, painted white; until then the control shows
// nothing.
class ROBOT_API TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);
    ~TImage() override;

    // What is drawn on: the surface, always the control's size until its
    // raster is made.
    TSurface& surface() {
        if (!m_surface.hasCanvas()) followSize();
        return m_surface;
    }
    TCanvas& Canvas() { return surface().Canvas(); }
    bool hasCanvas() const { return m_surface.hasCanvas(); }
    // The drawing area's size: the raster's where one is set, else the control's.
    int Width() const;
    int Height() const;
    TRect ClientRect() const { return {0, 0, Width(), Height()}; }

    // The raster made this size, whatever the control's: a control of
    // another size shows it scaled to fit, smoothly, its notes enlarged
    // with it (never shrunk). What is drawn, saved or copied is the raster.
    void setRasterSize(QSize size);
    // How many of the control's pixels a raster pixel spans before any
    // zoom: other than 1 where the control's size differs from a raster
    // set for it.
    double viewScale() const;

    // The picture as drawn so far (a null image before the first request).
    const QImage& picture() const { return m_surface.picture(); }

    // While frozen, the control goes on showing the picture as it was when
    // frozen, whatever is drawn meanwhile; thawing shows the picture again.
    void freeze();
    void thaw();
    // Asks for a repaint of what was drawn since the last one.
    void repaintChanged();

    // A marker shown over the picture, never drawn into it: a small
    // triangle at a raster position, pointing along a heading (degrees, 0
    // up, clockwise).
    struct Marker {
        double x = 0, y = 0, heading = 0;
    };
    void setMarker(std::optional<Marker> marker);
    const std::optional<Marker>& marker() const { return m_marker; }

    // Short notes shown over a corner of the control, never drawn into the
    // picture: what happened (top left), what is going on (bottom left).
    // An empty text takes a note away.
    enum class Corner { topLeft, bottomLeft };
    // A tip shown when the pointer rests on the note, until the note changes.
    void setNote(Corner corner, const QString& text, const QString& tip = QString());
    QString note(Corner corner) const { return m_notes[int(corner)]; }
    QString noteTip(Corner corner) const { return m_tips[int(corner)]; }
    // So many pixels of the bottom edge are covered (a bar over it): the
    // bottom note stands above them.
    void setBottomInset(int pixels);
    // Where a note stands over the control; empty for none.
    QRect noteRect(Corner corner) const;

    // The view: the raster magnified 1, 2, 4, ... 32 times, pixels as sharp
    // squares, from a raster point at the control's top-left. The raster
    // itself never changes for it.
    static constexpr int maxZoom = 32;
    int zoom() const { return m_zoom; }
    QPointF viewOrigin() const { return m_origin; }
    // Magnifies or shrinks the view so that the raster point under the
    // control's point `at` stays under it.
    void zoomAt(QPointF at, int zoom);
    void resetZoom() { zoomAt({0, 0}, 1); }
    // Twice as large (or half as large, for -1) per step, around `at`, or
    // around the control's centre when not given.
    void zoomSteps(int steps, std::optional<QPointF> at = std::nullopt);
    QPointF toWidget(QPointF raster) const;
    QPointF toRaster(QPointF widget) const;

signals:
    // A mouse button went down on the control.
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    // Over a note with a tip of its own, the tip; elsewhere the control's.
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The wheel zooms around the pointer; the left button drags the view.
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static void canvasChanged(void* self);
    void followSize();
    // The view's magnification: the zoom times the view's scale.
    double factor() const { return m_zoom * viewScale(); }
    QFont noteFont() const;
    QRect widgetRect(const QRect& raster) const;
    QRect markerRect() const;
    int m_bottomInset = 0;
    void paintNote(QPainter& painter, Corner corner) const;
    // The widget a screen reader finds a note by, and its place over it.
    QWidget* noteReader(Corner corner) const;
    void placeNoteReaders();
    void setOrigin(QPointF origin);

    TSurface m_surface;
    QImage m_frozen; // shares its pixels with the picture until drawing detaches them
    std::optional<Marker> m_marker;
    QString m_notes[2], m_tips[2];
    int m_zoom = 1;
    QPointF m_origin;
    std::optional<QPointF> m_dragFrom; // the raster point held by the pointer
    int m_wheel = 0;                   // wheel turns short of one notch
};
