#pragma once

#include "platform/Graphics.h"

#include <QImage>
#include <QWidget>

#include <memory>

// The image control: a widget that owns one raster and shows it. The raster
// and its canvas are made on the first request for the canvas, at the
// control's size then, painted white; until then the control shows nothing.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);
    ~TImage() override;

    TCanvas& Canvas() {
        if (!m_canvas) createCanvas();
        return *m_canvas;
    }
    bool hasCanvas() const { return m_canvas != nullptr; }
    int Width() const { return width(); }
    int Height() const { return height(); }
    TRect ClientRect() const { return {0, 0, width(), height()}; }

    // The picture as drawn so far (a null image before the first request).
    const QImage& picture() const { return m_image; }

    // While frozen, the control goes on showing the picture as it was when
    // frozen, whatever is drawn meanwhile; thawing shows the picture again.
    void freeze();
    void thaw();
    // Asks for a repaint of what was drawn since the last one.
    void repaintChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void createCanvas();
    static void canvasChanged(void* self);

    QImage m_image;
    QImage m_frozen; // shares its pixels with m_image until drawing detaches them
    std::unique_ptr<TCanvas> m_canvas;
};
