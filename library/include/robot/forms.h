#pragma once

/// \file forms.h
/// \brief A program with windows of its own: TApplication, TForm, TImage
///
/// For a program that makes its own windows (lesson 10): the application,
/// its forms and the image control on them, which the first robot finds
/// by itself. This header brings Qt Widgets; robot.h alone does not.

#include "robot.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QEvent;
class QFont;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QResizeEvent;
class QWheelEvent;
class TCanvas;
struct TRect;

/// A top-level window of the program. Every form belongs to the
/// application from the moment it is made, so code run while it is being
/// created finds it.
class ROBOT_API TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;
    bool DoubleBuffered = false;
};

/// The image control: a widget that owns one drawing surface and shows it.
/// The raster and its canvas are made on the first request for the canvas,
/// at the control's size then, painted white; until then the control shows
/// nothing.
class ROBOT_API TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);
    ~TImage() override;

    /// What is drawn on: the surface, always the control's size until its
    /// raster is made.
    TSurface& surface();
    TCanvas& Canvas();
    bool hasCanvas() const;
    /// The drawing area's size: the raster's where one is set, else the
    /// control's.
    int Width() const;
    int Height() const;
    TRect ClientRect() const;

    /// The raster made this size, whatever the control's: a control of
    /// another size shows it scaled to fit, smoothly, its notes enlarged
    /// with it (never shrunk). What is drawn, saved or copied is the raster.
    void setRasterSize(QSize size);
    /// How many of the control's pixels a raster pixel spans before any
    /// zoom: other than 1 where the control's size differs from a raster
    /// set for it.
    double viewScale() const;

    /// The picture as drawn so far (a null image before the first request).
    const QImage& picture() const;

    /// While frozen, the control goes on showing the picture as it was when
    /// frozen, whatever is drawn meanwhile; thawing shows the picture again.
    void freeze();
    void thaw();
    /// Asks for a repaint of what was drawn since the last one.
    void repaintChanged();

    /// A marker shown over the picture, never drawn into it: a small
    /// triangle at a raster position, pointing along a heading (degrees, 0
    /// up, clockwise).
    struct Marker {
        double x = 0, y = 0, heading = 0;
    };
    void setMarker(std::optional<Marker> marker);
    const std::optional<Marker>& marker() const;

    /// Short notes shown over a corner of the control, never drawn into
    /// the picture: what happened (top left), what is going on (bottom
    /// left). An empty text takes a note away; a tip is shown when the
    /// pointer rests on the note, until the note changes.
    enum class Corner { topLeft, bottomLeft };
    void setNote(Corner corner, const QString& text, const QString& tip = QString());
    QString note(Corner corner) const;
    QString noteTip(Corner corner) const;
    /// So many pixels of the bottom edge are covered (a bar over it): the
    /// bottom note stands above them.
    void setBottomInset(int pixels);
    /// Where a note stands over the control; empty for none.
    QRect noteRect(Corner corner) const;

    /// The view: the raster magnified 1, 2, 4, ... 32 times, pixels as
    /// sharp squares, from a raster point at the control's top-left. The
    /// raster itself never changes for it.
    static constexpr int maxZoom = 32;
    int zoom() const;
    QPointF viewOrigin() const;
    /// Magnifies or shrinks the view so that the raster point under the
    /// control's point `at` stays under it.
    void zoomAt(QPointF at, int zoom);
    void resetZoom() { zoomAt({0, 0}, 1); }
    /// Twice as large (or half as large, for -1) per step, around `at`, or
    /// around the control's centre when not given.
    void zoomSteps(int steps, std::optional<QPointF> at = std::nullopt);
    QPointF toWidget(QPointF raster) const;
    QPointF toRaster(QPointF widget) const;

signals:
    /// A mouse button went down on the control.
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    /// Over a note with a tip of its own, the tip; elsewhere the control's.
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    /// The wheel zooms around the pointer; the left button drags the view.
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // What the control keeps, the library's own.
    struct Data;
    std::unique_ptr<Data> d;
};

/// The application object: it makes the windows, knows the main one and
/// runs the event loop.
class ROBOT_API TApplication {
public:
    /// The application's own messages (a program that cannot draw) go to
    /// boxes, or to `messages` (title, text).
    TApplication(int& argc, char** argv);
    TApplication(int& argc, char** argv,
                 std::function<void(const QString& title, const QString& text)> messages);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    /// Reads the regional settings and loads the window icon.
    void Initialize();

    /// Makes a form; the first one made becomes the main window once its
    /// constructor has finished.
    template <class T, class... Arguments>
    void CreateForm(T*& reference, Arguments&&... arguments) {
        reference = nullptr;
        T* form = new T(std::forward<Arguments>(arguments)...);
        reference = form;
        formMade(form);
    }

    /// Shows the main window and runs the event loop until it is closed.
    int Run();

    TForm* MainForm() const;
    /// The forms the application made, in the order it made them.
    std::vector<QObject*> Components() const;
    /// The executable's file name without its extension.
    QString Title() const;

private:
    friend class TForm;
    void formMade(TForm* form);
    void insertComponent(QObject* component);
    TSurface* offeredSurface();
    // What the application keeps, the library's own.
    struct Data;
    std::unique_ptr<Data> d;
};

/// The program's application, once it is made.
ROBOT_API extern TApplication* Application;
