#include "platform/CanvasLog.h"

#include <cmath>

CanvasLog::CanvasLog() = default;
CanvasLog::~CanvasLog() = default;

void CanvasLog::add(const TCanvas& canvas, Kind kind, std::int64_t a, std::int64_t b,
                    std::int64_t c, std::int64_t d, std::uint32_t extra) {
    m_marks.push_back({a, b, c, d, canvas.Pen.Color, canvas.Brush.Color, canvas.Pen.Width, extra,
                       kind, canvas.Pen.Style, canvas.Brush.Style});
    // The area made white before anything is drawn is the SVG's own paper.
    const bool paper = kind == Kind::rect && !m_drawn && canvas.Brush.Color == clWhite;
    if (!paper && (kind != Kind::line || canvas.Pen.Color != clBlack || canvas.Pen.Width > 1))
        m_onlyThinBlack = false;
    if (!paper) m_drawn = true;
}

void CanvasLog::line(const TCanvas& canvas, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                     std::int64_t y1) {
    add(canvas, Kind::line, x0, y0, x1, y1);
}

void CanvasLog::rect(const TCanvas& canvas, const TRect& rect) {
    add(canvas, Kind::rect, rect.Left, rect.Top, rect.Right, rect.Bottom);
}

void CanvasLog::ellipse(const TCanvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                        std::int64_t y2) {
    add(canvas, Kind::ellipse, x1, y1, x2, y2);
}

void CanvasLog::text(const TCanvas& canvas, std::int64_t x, std::int64_t y, const QString& text) {
    // A run of texts in one font keeps the font once.
    if (m_texts.empty() || m_texts.back().text != text ||
        m_texts.back().font.Color != canvas.Font.Color ||
        m_texts.back().font.Font != canvas.Font.Font)
        m_texts.push_back({text, canvas.Font});
    add(canvas, Kind::text, x, y, 0, 0, std::uint32_t(m_texts.size() - 1));
}

void CanvasLog::fill(const TCanvas& canvas, std::int64_t x, std::int64_t y, TGraphicsColor color) {
    add(canvas, Kind::fill, x, y, 0, 0, color);
}

void CanvasLog::end(double x, double y, double heading, bool failed) {
    if (--m_depth > 0) return;
    if (failed) return;
    if (!m_started) {
        m_started = true;
        m_start = m_from;
    }
    m_steps.push_back({x, y, heading, m_marks.size()});
    if (m_watcher) m_watcher(m_steps.size(), std::hypot(x - m_from.x, y - m_from.y));
}

void CanvasLog::replay(TCanvas& canvas, std::uint64_t from, std::uint64_t to) const {
    for (std::uint64_t i = from; i < to && i < m_marks.size(); ++i) {
        const Mark& m = m_marks[i];
        canvas.Pen.Color = m.penColor;
        canvas.Pen.Width = m.penWidth;
        canvas.Pen.Style = m.penStyle;
        canvas.Brush.Color = m.brushColor;
        canvas.Brush.Style = m.brushStyle;
        switch (m.kind) {
        case Kind::line:
            canvas.MoveTo(m.a, m.b);
            canvas.LineTo(m.c, m.d);
            break;
        case Kind::rect:
            canvas.FillRect({m.a, m.b, m.c, m.d});
            break;
        case Kind::ellipse:
            canvas.Ellipse(m.a, m.b, m.c, m.d);
            break;
        case Kind::text:
            canvas.Font = m_texts[m.text].font;
            canvas.TextOut(m.a, m.b, m_texts[m.text].text);
            break;
        case Kind::fill:
            canvas.FloodFill(m.a, m.b, TGraphicsColor(m.text), TFillStyle::fsSurface);
            break;
        }
    }
}

std::size_t CanvasLog::bytes() const {
    std::size_t texts = 0;
    for (const Text& t : m_texts)
        texts += sizeof(Text) + std::size_t(t.text.size()) * sizeof(QChar);
    return m_marks.capacity() * sizeof(Mark) + m_steps.capacity() * sizeof(Step) + texts;
}
