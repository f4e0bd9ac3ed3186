#pragma once

#include "api/colors.h"
#include "platform/Export.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdint>

class CanvasLog;

// What Pixels reports for a point off the surface: no colour of the raster.
constexpr TGraphicsColor clNone = 0x1FFFFFFF;

inline QRgb toQRgb(TGraphicsColor c) {
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
inline TGraphicsColor fromQRgb(QRgb c) {
    return TGraphicsColor(qRed(c)) | TGraphicsColor(qGreen(c)) << 8 |
           TGraphicsColor(qBlue(c)) << 16;
}

enum class TPenStyle { psSolid, psClear };
enum class TBrushStyle { bsSolid, bsClear };
enum class TFillStyle { fsSurface, fsBorder };

// How lines are drawn: colour, width in pixels, style.
struct TPen {
    TGraphicsColor Color = clBlack;
    std::int32_t Width = 1;
    TPenStyle Style = TPenStyle::psSolid;
};

// How areas are filled: colour and style.
struct TBrush {
    TGraphicsColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

// The font of text, and its colour.
struct TFont {
    TGraphicsColor Color = clBlack;
    QFont Font;
};

// A rectangle with exclusive right and bottom edges, as the canvas takes it.
struct TRect {
    std::int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// A raster canvas drawing straight into a QImage (32 bits a pixel).
//
// One convention holds for every operation: a shape's right and bottom edges
// are exclusive. FillRect(0, 0, w, h) covers w x h pixels, Ellipse(x1, y1,
// x2, y2) lies inside the pixels x1..x2-1 and y1..y2-1, and LineTo draws
// from the pen position up to, but not including, its end pixel, so a path
// of joined lines sets each pixel once.
//
// Coordinates are 64-bit; whatever falls off the raster is clipped before it
// is stepped, so no shape costs more than one across the surface.
class TCanvas {
public:
    explicit TCanvas(QImage& image);

    TPen Pen;
    TBrush Brush;
    TFont Font;

    int width() const { return m_width; }
    int height() const { return m_height; }

    void MoveTo(std::int64_t x, std::int64_t y) {
        m_penX = x;
        m_penY = y;
    }
    void LineTo(std::int64_t x, std::int64_t y) {
        const std::int64_t x0 = m_penX, y0 = m_penY;
        m_penX = x;
        m_penY = y;
        // Most steps of a long path stay on their pixel: nothing to draw.
        if (x != x0 || y != y0) drawLine(x0, y0, x, y);
    }
    void FillRect(const TRect& rect);
    void Ellipse(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
    void TextOut(std::int64_t x, std::int64_t y, const QString& text);
    int TextWidth(const QString& text) const;
    TGraphicsColor Pixels(std::int64_t x, std::int64_t y) const;
    void FloodFill(std::int64_t x, std::int64_t y, TGraphicsColor color, TFillStyle style);

    // Puts back a picture taken of this raster (its size and format).
    void Restore(const QImage& picture);

    std::int64_t penX() const { return m_penX; }
    std::int64_t penY() const { return m_penY; }

    // The area changed since the last call; the owner repaints just that.
    QRect takeDirty();
    // Called once when the dirty area stops being empty.
    void setChangeNotifier(void (*notify)(void*), void* context) {
        m_notify = notify;
        m_notifyContext = context;
    }
    // Told of every line the pen draws, from pixel to pixel, before it is
    // clipped: a vector copy of the picture follows the raster this way.
    using LineObserver = void (*)(void* context, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                                  std::int64_t y1);
    void setLineObserver(LineObserver observe, void* context) {
        m_observe = observe;
        m_observeContext = context;
    }
    bool observed() const { return m_observe != nullptr; }
    // Where the next line truly lies, finer than its pixels, as a robot
    // knows it: where the pen came onto the first pixel, the points it
    // reached on it after (its corners there), and where the line ends.
    struct ExactLine {
        double enteredX, enteredY;
        const double* onPixel; // x, y of each point in turn
        int onPixelCount;
        double endX, endY;
    };
    // An observer told of every line with where it truly lies, when the
    // drawer said so (through setExactLine, just before the LineTo).
    class LineSink {
    public:
        virtual ~LineSink() = default;
        virtual void line(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                          const ExactLine* exact) = 0;

    private:
        friend class TCanvas;
        static constexpr int onPixelKept = 8;
        ExactLine m_pending{};
        double m_onPixel[2 * onPixelKept];
        bool m_pendingSet = false;
    };
    // In place of the line observer; none for null.
    void setLineSink(LineSink* sink);
    // For the next line a sink is told of; nothing without a sink.
    void setExactLine(const ExactLine& line);
    // Told of every mark the canvas makes, so that it can be made again.
    void setLog(CanvasLog* log) { m_log = log; }

private:
    // Far enough out that nothing visible changes, near enough that line
    // arithmetic on two coordinates cannot overflow.
    static std::int64_t clampCoord(std::int64_t v) {
        constexpr std::int64_t limit = (std::int64_t(1) << 62) - 1;
        return v < -limit ? -limit : (v > limit ? limit : v);
    }
    static void toSink(void* context, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                       std::int64_t y1);
    void drawLine(std::int64_t x0, std::int64_t y0, std::int64_t x, std::int64_t y);
    void thinLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
    void wideLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
    void fillSpan(int y, std::int64_t xFrom, std::int64_t xTo, QRgb color);
    void markDirty(int left, int top, int right, int bottom) {
        if (m_dirtyLeft > m_dirtyRight) return startDirty(left, top, right, bottom);
        m_dirtyLeft = std::min(m_dirtyLeft, left);
        m_dirtyTop = std::min(m_dirtyTop, top);
        m_dirtyRight = std::max(m_dirtyRight, right);
        m_dirtyBottom = std::max(m_dirtyBottom, bottom);
    }
    void startDirty(int left, int top, int right, int bottom);
    // The raster may be shared with a copy someone took: write to our own.
    void writableBits() {
        if (!m_image.isDetached()) m_bits = reinterpret_cast<QRgb*>(m_image.bits());
    }
    QRgb* row(int y) { return m_bits + std::ptrdiff_t(y) * m_stride; }
    const QRgb* row(int y) const { return m_bits + std::ptrdiff_t(y) * m_stride; }

    QImage& m_image;
    QRgb* m_bits;
    std::ptrdiff_t m_stride; // in pixels
    int m_width, m_height;
    std::int64_t m_penX = 0, m_penY = 0;
    int m_dirtyLeft, m_dirtyTop, m_dirtyRight, m_dirtyBottom; // inclusive; empty when left > right
    void (*m_notify)(void*) = nullptr;
    void* m_notifyContext = nullptr;
    LineObserver m_observe = nullptr;
    void* m_observeContext = nullptr;
    CanvasLog* m_log = nullptr;
};
