/*
 * Draws lines, rectangles, ellipses, text and flood fills directly into the 32-bit pixels of a
 * QImage. A drawing call first tells the log, if there is one, then checks pen or brush, limits
 * itself to the raster, writes rows through the raw pointer m_bits and widens the dirty box, which
 * takeDirty hands over and empties. Code that writes rows calls writableBits beforehand; fillSpan
 * leaves that to its callers. Lines also go to an observer, which may be a LineSink that receives
 * the exact line set just before.
 */
#include "platform/Graphics.h"

#include "platform/CanvasLog.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
using i128 = __int128;

// The difference of two 64-bit coordinates can need 65 bits, hence the wide type here and in the
// line code.
i128 absWide(i128 v) {
    return v < 0 ? -v : v;
}
} // namespace

// The stride is counted in pixels, not bytes, which holds only for 4-byte formats. The dirty box
// starts with left 1 and right 0, meaning empty.
TCanvas::TCanvas(QImage& image)
    : m_image(image), m_bits(reinterpret_cast<QRgb*>(image.bits())),
      m_stride(image.bytesPerLine() / 4), m_width(image.width()), m_height(image.height()),
      m_dirtyLeft(1), m_dirtyTop(1), m_dirtyRight(0), m_dirtyBottom(0) {
    // Glyphs get no blended edge shades, so text leaves no in-between colours around it for a
    // flood fill to stop at.
    Font.Font.setStyleStrategy(QFont::NoAntialias);
}

// Replaces the dirty box with a new one. The box is stored before the notification, so a callback
// that calls takeDirty already gets it.
void TCanvas::startDirty(int left, int top, int right, int bottom) {
    m_dirtyLeft = left, m_dirtyTop = top, m_dirtyRight = right, m_dirtyBottom = bottom;
    if (m_notify) m_notify(m_notifyContext);
}

QRect TCanvas::takeDirty() {
    if (m_dirtyLeft > m_dirtyRight) return {};
    QRect r(QPoint(m_dirtyLeft, m_dirtyTop), QPoint(m_dirtyRight, m_dirtyBottom));
    // Left greater than right alone marks the box as empty, so top and bottom can keep their old
    // values.
    m_dirtyLeft = 1, m_dirtyRight = 0;
    return r;
}

// A sink stands in the line observer's place (so that the canvas's members
// stay those that programs built against the library know); the exact line
// told goes with the next line, once.
void TCanvas::setLineSink(LineSink* sink) {
    // An exact line still waiting from an earlier use of this sink must not be attached to the
    // first line it now receives.
    if (sink) sink->m_pendingSet = false;
    setLineObserver(sink ? &toSink : nullptr, sink);
}

void TCanvas::setExactLine(const ExactLine& line) {
    // Only when toSink is the observer is the context known to be a LineSink, so this test must
    // come before the cast.
    if (m_observe != &toSink) return;
    auto* sink = static_cast<LineSink*>(m_observeContext);
    const int kept = std::clamp(line.onPixelCount, 0, LineSink::onPixelKept);
    // The points are x, y pairs, so 3 kept points are 6 numbers. They are copied into the sink
    // because the caller's array need not outlive this call.
    std::copy(line.onPixel, line.onPixel + 2 * kept, sink->m_onPixel);
    sink->m_pending = {line.enteredX, line.enteredY, sink->m_onPixel, kept, line.endX, line.endY};
    sink->m_pendingSet = true;
}

void TCanvas::toSink(void* context, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                     std::int64_t y1) {
    auto* sink = static_cast<LineSink*>(context);
    const bool told = sink->m_pendingSet;
    // Cleared before the call, so the exact line is used once and one set from within line() is
    // kept for the following line.
    sink->m_pendingSet = false;
    sink->line(x0, y0, x1, y1, told ? &sink->m_pending : nullptr);
}

void TCanvas::drawLine(std::int64_t x0, std::int64_t y0, std::int64_t x, std::int64_t y) {
    // A clear pen draws nothing, and neither the observer nor the log hears of the line. Otherwise
    // both get the coordinates as given, before clamping.
    if (Pen.Style == TPenStyle::psClear) return;
    if (m_observe) [[unlikely]]
        m_observe(m_observeContext, x0, y0, x, y);
    if (m_log) [[unlikely]]
        m_log->line(*this, x0, y0, x, y);
    // A step to a neighbouring pixel, the common case of a long path, sets
    // just the pixel it leaves.
    const i128 dx = i128(x) - x0, dy = i128(y) - y0;
    if (Pen.Width <= 1 && dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) {
        // As unsigned numbers negative coordinates become huge, so one comparison checks both ends
        // of the range. A step of length zero also comes here and sets its one pixel, whereas
        // thinLine would set none.
        if (std::uint64_t(x0) < std::uint64_t(m_width) &&
            std::uint64_t(y0) < std::uint64_t(m_height)) {
            writableBits();
            row(int(y0))[x0] = toQRgb(Pen.Color);
            markDirty(int(x0), int(y0), int(x0), int(y0));
        }
        return;
    }
    x0 = clampCoord(x0), y0 = clampCoord(y0);
    x = clampCoord(x), y = clampCoord(y);
    if (Pen.Width > 1)
        wideLine(x0, y0, x, y);
    else
        thinLine(x0, y0, x, y);
}

// One pixel per step along the longer axis; pixel i of n lies i steps from
// the start, its other coordinate rounded from the exact line (halves away
// from the start). Only the steps that land on the raster are walked, found
// arithmetically, so a line from far off costs what its visible part costs.
void TCanvas::thinLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    // The end pixel is left to the next line, so a line of no length has no pixels. Clamping can
    // bring two distinct far points together.
    if (x0 == x1 && y0 == y1) return;
    if (std::max(x0, x1) < 0 || std::min(x0, x1) >= m_width || std::max(y0, y1) < 0 ||
        std::min(y0, y1) >= m_height)
        return;

    const i128 dx = i128(x1) - x0, dy = i128(y1) - y0;
    const bool xMajor = absWide(dx) >= absWide(dy);
    const i128 n = xMajor ? absWide(dx) : absWide(dy);
    const i128 k = xMajor ? absWide(dy) : absWide(dx);
    const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t major0 = xMajor ? x0 : y0;
    const std::int64_t minor0 = xMajor ? y0 : x0;
    const std::int64_t majorLimit = xMajor ? m_width : m_height;
    const std::int64_t minorLimit = xMajor ? m_height : m_width;

    // Steps first..last are those whose longer coordinate is on the raster. On a raster 10 wide, a
    // line of 20 steps rightwards from x = -5 walks steps 5..14, pixels 0..9; leftwards from x =
    // 12 it walks steps 3..12, pixels 9..0. Step n, the end point, is never included.
    i128 first, last;
    if (majorStep > 0) {
        first = std::max<i128>(0, -i128(major0));
        last = std::min<i128>(n - 1, i128(majorLimit) - 1 - major0);
    } else {
        first = std::max<i128>(0, i128(major0) - (majorLimit - 1));
        last = std::min<i128>(n - 1, major0);
    }
    if (first > last) return;

    // q is i * k / n rounded to the nearest whole number and r the remainder over 2n; starting r
    // at n supplies the half. With n = 4 and k = 2, steps 0..3 give q = 0, 1, 1, 2.
    const i128 den = 2 * n;
    i128 q = 0, r = n;
    // Jumps to the q and r that the loop would have reached after first steps.
    if (first > 0) {
        const i128 num = 2 * first * k + n;
        q = num / den;
        r = num % den;
    }

    writableBits();
    const QRgb color = toQRgb(Pen.Color);
    int left = m_width, top = m_height, right = -1, bottom = -1;
    std::int64_t major = major0 + std::int64_t(first) * majorStep;
    for (i128 i = first; i <= last; ++i, major += majorStep) {
        // q never goes negative; the sign is applied here, so halves round away from the start in
        // both directions.
        const i128 minor = minor0 + (minorStep > 0 ? q : -q);
        if (minor >= 0 && minor < minorLimit) {
            const int px = int(xMajor ? major : std::int64_t(minor));
            const int py = int(xMajor ? std::int64_t(minor) : major);
            row(py)[px] = color;
            left = std::min(left, px), right = std::max(right, px);
            top = std::min(top, py), bottom = std::max(bottom, py);
        }
        r += 2 * k;
        // k is at most n, so 2k is at most den and one subtraction is enough.
        if (r >= den) {
            r -= den;
            ++q;
        }
    }
    if (right >= 0) markDirty(left, top, right, bottom);
}

// A pen wider than one pixel covers every pixel whose centre lies within half
// the width of the segment: a capsule, so joined lines meet in round joints.
// Each row of the capsule is one interval, worked out directly.
void TCanvas::wideLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    const double r = Pen.Width / 2.0;
    const double ax = double(x0), ay = double(y0), bx = double(x1), by = double(y1);
    // Only rows within r of the segment are visited: a horizontal line at y = 10 with width 3 has
    // r = 1.5 and covers rows 9..11.
    const double rowFrom = std::max(0.0, std::ceil(std::min(ay, by) - r));
    const double rowTo = std::min(double(m_height - 1), std::floor(std::max(ay, by) + r));
    if (rowFrom > rowTo || std::min(ax, bx) - r > m_width - 1 || std::max(ax, bx) + r < 0) return;

    const double len = std::hypot(bx - ax, by - ay);
    double corners[4][2] = {};
    if (len > 0) {
        // (nx, ny) stands at right angles to the segment and is r long. Added to and taken from
        // both ends, it gives the corners of the capsule's straight part. A segment of no length
        // skips this and becomes a single disc.
        const double nx = -(by - ay) / len * r, ny = (bx - ax) / len * r;
        const double c[4][2] = {
            {ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}};
        std::copy(&c[0][0], &c[0][0] + 8, &corners[0][0]);
    }

    const QRgb color = toQRgb(Pen.Color);
    writableBits();
    for (int y = int(rowFrom); y <= int(rowTo); ++y) {
        double lo = INFINITY, hi = -INFINITY;
        // Widens lo..hi by the stretch of this row inside a circle of radius r; a negative t means
        // the row misses the circle.
        auto disc = [&](double cx, double cy) {
            const double t = r * r - (y - cy) * (y - cy);
            if (t >= 0) {
                const double s = std::sqrt(t);
                lo = std::min(lo, cx - s);
                hi = std::max(hi, cx + s);
            }
        };
        disc(ax, ay);
        disc(bx, by);
        if (len > 0) {
            for (int e = 0; e < 4; ++e) {
                const double* p = corners[e];
                const double* q = corners[(e + 1) % 4];
                // Both ends strictly on the same side of the row: the edge does not meet it. An
                // edge that only touches the row still counts.
                if ((p[1] - y) * (q[1] - y) > 0) continue;
                // An edge of equal heights that gets this far lies on the row itself; it gives
                // both its ends, since the crossing formula would divide by zero.
                if (p[1] == q[1]) {
                    lo = std::min({lo, p[0], q[0]});
                    hi = std::max({hi, p[0], q[0]});
                } else {
                    const double x = p[0] + (y - p[1]) * (q[0] - p[0]) / (q[1] - p[1]);
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
            }
        }
        // The capsule is convex, so the outermost crossings bound one unbroken run. The limits are
        // -1 and m_width, not the edge pixels, so that a run wholly outside stays outside and
        // fillSpan drops it.
        if (lo <= hi)
            fillSpan(y, std::int64_t(std::max(-1.0, std::ceil(lo))),
                     std::int64_t(std::min(double(m_width), std::floor(hi))), color);
    }
}

// Sets pixels xFrom..xTo (inclusive) of row y, clipped to the raster.
void TCanvas::fillSpan(int y, std::int64_t xFrom, std::int64_t xTo, QRgb color) {
    if (y < 0 || y >= m_height) return;
    xFrom = std::max<std::int64_t>(xFrom, 0);
    xTo = std::min<std::int64_t>(xTo, m_width - 1);
    if (xFrom > xTo) return;
    // Relies on the caller having called writableBits, so that a shape of many spans does it only
    // once.
    std::fill(row(y) + xFrom, row(y) + xTo + 1, color);
    markDirty(int(xFrom), y, int(xTo), y);
}

void TCanvas::FillRect(const TRect& rect) {
    if (m_log) [[unlikely]]
        m_log->rect(*this, rect);
    if (Brush.Style != TBrushStyle::bsSolid) return;
    const std::int64_t top = std::max<std::int64_t>(rect.Top, 0);
    // Right and Bottom are exclusive: a rectangle from 2 to 5 sets pixels 2, 3 and 4. An empty or
    // reversed one sets none.
    const std::int64_t bottom = std::min<std::int64_t>(rect.Bottom, m_height);
    writableBits();
    const QRgb color = toQRgb(Brush.Color);
    for (std::int64_t y = top; y < bottom; ++y)
        fillSpan(int(y), rect.Left, rect.Right - 1, color);
}

void TCanvas::Restore(const QImage& picture) {
    // A picture of another size or format is ignored, since the rows below are copied byte for
    // byte.
    if (picture.size() != m_image.size() || picture.format() != m_image.format()) return;
    writableBits();
    // Copied row by row, as the two images may have different strides.
    for (int y = 0; y < m_height; ++y)
        std::memcpy(row(y), picture.constScanLine(y), std::size_t(m_width) * sizeof(QRgb));
    markDirty(0, 0, m_width - 1, m_height - 1);
}

void TCanvas::Ellipse(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    if (m_log) [[unlikely]]
        m_log->ellipse(*this, x1, y1, x2, y2);
    x1 = clampCoord(x1), y1 = clampCoord(y1), x2 = clampCoord(x2), y2 = clampCoord(y2);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // x2 and y2 are exclusive, so equal sides enclose no pixel.
    if (x1 == x2 || y1 == y2) return;

    // Pixel centres inside the box form the ellipse; the outline is the ring
    // between it and the ellipse one pen width further in.
    const double cx = (double(x1) + double(x2) - 1) / 2, cy = (double(y1) + double(y2) - 1) / 2;
    // For x from 0 to 10 the centre is 4.5 and the half-width 5. With equal sides, row 4 then
    // reaches from -0.475 to 9.475, which holds pixels 0..9.
    const double a = (double(x2) - double(x1)) / 2, b = (double(y2) - double(y1)) / 2;
    const bool outline = Pen.Style != TPenStyle::psClear;
    const bool fill = Brush.Style == TBrushStyle::bsSolid;
    // An outline is at least one pixel thick, even for a pen of width 0.
    const double pw = std::max(1, Pen.Width);
    const double ia = a - pw, ib = b - pw;
    const QRgb penColor = toQRgb(Pen.Color), brushColor = toQRgb(Brush.Color);

    // Finds the whole pixels of one row inside an ellipse, t being the row's distance from the
    // centre as a share of the vertical radius. False means the row has none.
    auto span = [](double c, double radius, double t, double& lo, double& hi) {
        if (radius <= 0 || std::abs(t) > 1) return false;
        const double half = radius * std::sqrt(1 - t * t);
        lo = std::ceil(c - half);
        hi = std::floor(c + half);
        return lo <= hi;
    };

    writableBits();
    const std::int64_t top = std::max<std::int64_t>(y1, 0);
    const std::int64_t bottom = std::min<std::int64_t>(y2, m_height);
    for (std::int64_t y = top; y < bottom; ++y) {
        double lo, hi;
        if (!span(cx, a, (double(y) - cy) / b, lo, hi)) continue;
        // Clamping to -1 and m_width keeps a span beyond the raster off it; clamping to the edge
        // pixels would paint the border column.
        auto clip = [&](double v) { return std::int64_t(std::clamp(v, -1.0, double(m_width))); };
        double ilo, ihi;
        const bool inner = span(cx, ia, (double(y) - cy) / ib, ilo, ihi);
        // Without an outline the brush fills the whole ellipse, out to where the ring would have
        // been.
        if (!outline) {
            if (fill) fillSpan(int(y), clip(lo), clip(hi), brushColor);
        } else if (!inner) {
            // The row passes above or below the inner ellipse, so all of it belongs to the
            // outline.
            fillSpan(int(y), clip(lo), clip(hi), penColor);
        } else {
            // The three spans do not overlap. In the 10 by 10 circle with a pen of 1, row 4 has
            // the inner run 1..8, so the pen sets 0 and 9 and the brush 1..8. Without a solid
            // brush the inside keeps its old pixels.
            fillSpan(int(y), clip(lo), clip(ilo - 1), penColor);
            fillSpan(int(y), clip(ihi + 1), clip(hi), penColor);
            if (fill) fillSpan(int(y), clip(ilo), clip(ihi), brushColor);
        }
    }
}

int TCanvas::TextWidth(const QString& text) const {
    return QFontMetrics(Font.Font).horizontalAdvance(text);
}

void TCanvas::TextOut(std::int64_t x, std::int64_t y, const QString& text) {
    if (m_log) [[unlikely]]
        m_log->text(*this, x, y, text);
    const QFontMetrics metrics(Font.Font);
    const int textWidth = metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    x = clampCoord(x), y = clampCoord(y);
    const bool visible = x < m_width && y < m_height && x + textWidth >= 0 && y + textHeight >= 0;
    if (visible && !text.isEmpty()) {
        // The background goes down before the painter starts, or it would cover the letters.
        if (Brush.Style == TBrushStyle::bsSolid) FillRect({x, y, x + textWidth, y + textHeight});
        QPainter painter(&m_image);
        painter.setFont(Font.Font);
        painter.setPen(QColor(toQRgb(Font.Color)));
        // x, y is the top left corner of the text, while Qt draws from the baseline, hence the
        // added ascent.
        painter.drawText(QPoint(int(x), int(y) + metrics.ascent()), text);
        painter.end();
        // The painter may have detached the raster from a copy: follow it.
        m_bits = reinterpret_cast<QRgb*>(m_image.bits());
        markDirty(int(std::max<std::int64_t>(x, 0)), int(std::max<std::int64_t>(y, 0)),
                  int(std::min<std::int64_t>(x + textWidth, m_width - 1)),
                  int(std::min<std::int64_t>(y + textHeight, m_height - 1)));
    }
    // The pen moves past the text even when nothing was drawn because the text is empty or off the
    // raster.
    m_penX = x + textWidth;
    m_penY = y;
}

TGraphicsColor TCanvas::Pixels(std::int64_t x, std::int64_t y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return clNone;
    // constBits reads without detaching a shared image, so asking for a pixel costs no copy.
    const auto* bits = reinterpret_cast<const QRgb*>(m_image.constBits());
    return fromQRgb(bits[std::ptrdiff_t(y) * m_stride + x]);
}

// Scanline fill with an explicit stack: every pixel is set once and every row
// run is looked at a bounded number of times, so the cost is linear in the
// area and no recursion can overflow. Pixels connect through their edges
// (4-connectivity): a diagonal gap in a one-pixel line does not leak.
void TCanvas::FloodFill(std::int64_t x, std::int64_t y, TGraphicsColor color, TFillStyle) {
    if (m_log) [[unlikely]]
        m_log->fill(*this, x, y, color);
    const bool onSurface = x >= 0 && y >= 0 && x < m_width && y < m_height;
    // The start pixel must have the colour to be replaced. Equal brush and target colours must
    // stop here too: painted pixels would still match the target, and the rows would seed each
    // other for ever.
    if (!onSurface || Brush.Style != TBrushStyle::bsSolid || Pixels(x, y) != color ||
        Brush.Color == color)
        return;
    const QRgb target = toQRgb(color), paint = toQRgb(Brush.Color);
    writableBits();

    struct Seed {
        int x, y;
    };
    std::vector<Seed> stack{{int(x), int(y)}};
    int left = m_width, top = m_height, right = -1, bottom = -1;
    while (!stack.empty()) {
        const Seed s = stack.back();
        stack.pop_back();
        QRgb* line = row(s.y);
        // Another run may have painted this pixel after it was put on the stack.
        if (line[s.x] != target) continue;
        int xl = s.x, xr = s.x;
        while (xl > 0 && line[xl - 1] == target)
            --xl;
        while (xr < m_width - 1 && line[xr + 1] == target)
            ++xr;
        std::fill(line + xl, line + xr + 1, paint);
        left = std::min(left, xl), right = std::max(right, xr);
        top = std::min(top, s.y), bottom = std::max(bottom, s.y);
        for (int ny : {s.y - 1, s.y + 1}) {
            if (ny < 0 || ny >= m_height) continue;
            const QRgb* next = row(ny);
            for (int i = xl; i <= xr; ++i) {
                // Pushes one seed for each run of target pixels under xl..xr. With xl = 2, xr = 8
                // and runs 1..4 and 6..9 in the next row, the seeds are 2 and 6; the widening
                // above then finds 1 and 9. Testing i == xl first also keeps next[i - 1] from
                // reading before the row.
                if (next[i] == target && (i == xl || next[i - 1] != target))
                    stack.push_back({i, ny});
            }
        }
    }
    if (right >= 0) markDirty(left, top, right, bottom);
}
