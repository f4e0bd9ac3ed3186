#include "platform/SvgLines.h"

#include "platform/Graphics.h"

SvgLines::~SvgLines() {
    detach();
}

void SvgLines::attach(TCanvas& canvas) {
    detach();
    m_canvas = &canvas;
    canvas.setLineObserver(
        [](void* self, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
            static_cast<SvgLines*>(self)->line(x0, y0, x1, y1);
        },
        this);
}

void SvgLines::detach() {
    if (m_canvas) m_canvas->setLineObserver(nullptr, nullptr);
    m_canvas = nullptr;
}

void SvgLines::line(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    const Point from{x0, y0}, to{x1, y1};
    if (from == to) return;
    if (m_points.empty() || !(m_points.back() == from)) {
        m_starts.push_back(m_points.size());
        m_points.push_back(from);
        m_points.push_back(to);
        return;
    }
    // On in the same direction: the last point moves on instead.
    const std::size_t n = m_points.size();
    if (n - m_starts.back() >= 2) {
        const Point& before = m_points[n - 2];
        const __int128 ax = __int128(from.x) - before.x, ay = __int128(from.y) - before.y;
        const __int128 bx = __int128(to.x) - from.x, by = __int128(to.y) - from.y;
        if (ax * by == ay * bx && ax * bx + ay * by > 0) {
            m_points.back() = to;
            return;
        }
    }
    m_points.push_back(to);
}

std::string SvgLines::document(int width, int height) const {
    const std::string w = std::to_string(width), h = std::to_string(height);
    std::string out;
    out.reserve(256 + m_points.size() * 10);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    out += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"#fff\"/>\n";
    // Points are whole pixels; the half-pixel shift puts them at the centres.
    out += "<g fill=\"none\" stroke=\"#000\" stroke-width=\"1\" stroke-linecap=\"square\" "
           "stroke-linejoin=\"miter\" transform=\"translate(0.5 0.5)\">\n";
    for (std::size_t s = 0; s < m_starts.size(); ++s) {
        const std::size_t end = s + 1 < m_starts.size() ? m_starts[s + 1] : m_points.size();
        out += "<polyline points=\"";
        for (std::size_t i = m_starts[s]; i < end; ++i) {
            if (i != m_starts[s]) out += (i - m_starts[s]) % 8 ? ' ' : '\n';
            out += std::to_string(m_points[i].x);
            out += ',';
            out += std::to_string(m_points[i].y);
        }
        out += "\"/>\n";
    }
    out += "</g>\n</svg>\n";
    return out;
}
