#pragma once

#include "platform/Export.h"
#include "platform/Graphics.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// What a program drew, kept in order so that it can be drawn again up to any
// of its operations: every mark the canvas made (a line, a rectangle, an
// ellipse, a text, a fill) with the pen, brush and font it was made with,
// and after each robot operation where that robot stood. Replayed on a clean
// area of the same size, the marks give the very pixels the program drew.
class CanvasLog {
public:
    // Where a robot stood after one of its operations, and how many marks
    // the canvas had made by then.
    struct Step {
        double x = 0, y = 0, heading = 0;
        std::uint64_t marks = 0;
    };

    CanvasLog();
    ~CanvasLog();
    CanvasLog(const CanvasLog&) = delete;
    CanvasLog& operator=(const CanvasLog&) = delete;

    // The canvas tells of each mark as it makes it.
    void line(const TCanvas& canvas, std::int64_t x0, std::int64_t y0, std::int64_t x1,
              std::int64_t y1);
    void rect(const TCanvas& canvas, const TRect& rect);
    void ellipse(const TCanvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                 std::int64_t y2);
    void text(const TCanvas& canvas, std::int64_t x, std::int64_t y, const QString& text);
    void fill(const TCanvas& canvas, std::int64_t x, std::int64_t y, TGraphicsColor color);

    // A robot operation begins and ends; operations it calls count as part
    // of it. At the end of the outermost one the robot's place is kept and
    // whoever watches is told, with the length of path it moved.
    void begin(double x, double y, double heading) {
        if (m_depth++ == 0) m_from = {x, y, heading, 0};
    }
    void end(double x, double y, double heading, bool failed);
    using Watcher = std::function<void(std::size_t step, double length)>;
    void watch(Watcher watcher) { m_watcher = std::move(watcher); }

    std::size_t steps() const { return m_steps.size(); }
    const Step& step(std::size_t index) const { return m_steps[index]; }
    // Where the first robot stood before its first operation.
    const Step& start() const { return m_start; }
    std::uint64_t marks() const { return m_marks.size(); }
    // Marks from `from` up to `to` (exclusive) made again on the canvas.
    void replay(TCanvas& canvas, std::uint64_t from, std::uint64_t to) const;
    // Whether every mark is a line of the pen's black, one pixel wide: such
    // a drawing is the lines an SVG holds.
    bool onlyThinBlackLines() const { return m_onlyThinBlack; }
    // The memory the log holds.
    std::size_t bytes() const;

private:
    enum class Kind : std::uint8_t { line, rect, ellipse, text, fill };
    struct Mark {
        std::int64_t a, b, c, d;
        TGraphicsColor penColor, brushColor;
        std::int32_t penWidth;
        std::uint32_t text; // a text's index, or a fill's colour
        Kind kind;
        TPenStyle penStyle;
        TBrushStyle brushStyle;
    };
    struct Text {
        QString text;
        TFont font;
    };
    void add(const TCanvas& canvas, Kind kind, std::int64_t a, std::int64_t b, std::int64_t c,
             std::int64_t d, std::uint32_t extra = 0);

    std::vector<Mark> m_marks;
    std::vector<Text> m_texts;
    std::vector<Step> m_steps;
    Step m_start, m_from;
    bool m_started = false;
    bool m_onlyThinBlack = true;
    bool m_drawn = false; // a mark other than the first clearing
    int m_depth = 0;
    Watcher m_watcher;
};
