#include "platform/Image.h"

#include <QPaintEvent>
#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {}

TImage::~TImage() = default;

void TImage::createCanvas() {
    m_image = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    m_image.fill(Qt::white);
    m_canvas = std::make_unique<TCanvas>(m_image);
    m_canvas->setChangeNotifier(&TImage::canvasChanged, this);
    update();
}

// Drawing runs to its end inside one handler; a repaint of the changed area
// is asked for once, and happens when the event loop gets control back.
void TImage::canvasChanged(void* self) {
    auto* image = static_cast<TImage*>(self);
    QMetaObject::invokeMethod(image, &TImage::repaintChanged, Qt::QueuedConnection);
}

void TImage::repaintChanged() {
    if (m_canvas) update(m_canvas->takeDirty());
}

void TImage::paintEvent(QPaintEvent* event) {
    if (m_image.isNull()) return;
    QPainter painter(this);
    const QRect area = event->rect() & m_image.rect();
    painter.drawImage(area.topLeft(), m_image, area);
}
