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
    if (!m_canvas) return;
    const QRect changed = m_canvas->takeDirty();
    if (m_frozen.isNull()) update(changed);
}

void TImage::freeze() {
    m_frozen = m_image;
}

void TImage::thaw() {
    if (m_frozen.isNull()) return;
    m_frozen = QImage();
    update();
}

void TImage::paintEvent(QPaintEvent* event) {
    const QImage& shown = m_frozen.isNull() ? m_image : m_frozen;
    if (shown.isNull()) return;
    QPainter painter(this);
    const QRect area = event->rect() & shown.rect();
    painter.drawImage(area.topLeft(), shown, area);
}
