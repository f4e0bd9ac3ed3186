#include "platform/Surface.h"

#include <algorithm>

TSurface::~TSurface() {
    if (m_gone) m_gone();
}

void TSurface::setSize(int width, int height) {
    if (m_canvas) return;
    m_width = width;
    m_height = height;
}

void TSurface::setChangeNotifier(void (*notify)(void*), void* context) {
    m_notify = notify;
    m_notifyContext = context;
    if (m_canvas) m_canvas->setChangeNotifier(notify, context);
}

void TSurface::setLog(CanvasLog* log) {
    m_log = log;
    if (m_canvas) m_canvas->setLog(log);
}

void TSurface::createCanvas() {
    m_image = QImage(std::max(m_width, 1), std::max(m_height, 1), QImage::Format_RGB32);
    m_image.fill(Qt::white);
    // 96 dots an inch, whatever screen there is or is not: a saved picture
    // is the same file from the window and from a tool.
    m_image.setDotsPerMeterX(3780);
    m_image.setDotsPerMeterY(3780);
    m_canvas = std::make_unique<TCanvas>(m_image);
    if (m_notify) m_canvas->setChangeNotifier(m_notify, m_notifyContext);
    m_canvas->setLog(m_log);
    if (m_made) m_made();
}

namespace {
SurfaceFinder& finder() {
    static SurfaceFinder f;
    return f;
}
} // namespace

void setSurfaceFinder(SurfaceFinder f) {
    finder() = std::move(f);
}

TSurface* findSurface() {
    return finder() ? finder()() : nullptr;
}
