#pragma once

#include "platform/Graphics.h"

#include <QColor>
#include <QImage>

#include <set>
#include <utility>

// The pixels of an image that are not white, as (x, y) pairs.
inline std::set<std::pair<int, int>> inkedPixels(const QImage& image) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) out.insert({x, y});
    return out;
}

inline TGraphicsColor colorAt(const QImage& image, int x, int y) {
    return fromQRgb(image.pixel(x, y));
}

inline QImage whiteImage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Whether any pixel is plainly red: the marks and markers the window shows.
inline bool hasRed(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 80 && c.blue() < 80) return true;
        }
    return false;
}
