#include "picture/Growing.h"

#include "platform/Surface.h"
#include "turtle/RobotUnit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {
// The smallest rectangle holding every pixel that differs.
QRect changedBetween(const QImage& before, const QImage& after) {
    int top = -1, bottom = -1, left = after.width(), right = -1;
    const std::size_t rowBytes = std::size_t(after.width()) * sizeof(QRgb);
    for (int y = 0; y < after.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        if (std::memcmp(a, b, rowBytes) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        int x = 0;
        while (a[x] == b[x])
            ++x;
        left = std::min(left, x);
        x = after.width() - 1;
        while (a[x] == b[x])
            --x;
        right = std::max(right, x);
    }
    if (top < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}
} // namespace

Growing::Growing(std::uint64_t total, double seconds)
    : m_total(total), m_growing(std::max(1, int(std::lround(seconds * framesPerSecond)))) {}

std::uint64_t Growing::stepsAt(int frame) const {
    using Wide = unsigned __int128;
    return std::uint64_t((Wide(m_total) * Wide(frame) + Wide(m_growing - 1)) / Wide(m_growing));
}

std::optional<GrowthFrame> Growing::next(TSurface& surface) {
    if (m_next > m_growing) return std::nullopt;
    requireRobotSurface(surface);
    const int frame = m_next++;
    GrowthFrame made;
    made.delay = frame == m_growing ? lastDelay : frameDelay;
    if (frame == 0) {
        clean(surface);
        m_before = surface.picture().copy();
        if (m_before.isNull()) throw std::bad_alloc();
        made.changed = m_before.rect();
        return made;
    }
    made.letter = advance(surface, frame);
    const QImage& now = surface.picture();
    made.changed = changedBetween(m_before, now);
    const QRect& r = made.changed;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(m_before.scanLine(y) + std::size_t(r.left()) * sizeof(QRgb),
                    now.constScanLine(y) + std::size_t(r.left()) * sizeof(QRgb),
                    std::size_t(r.width()) * sizeof(QRgb));
    return made;
}
