#include "platform/SvgLines.h"

#include "platform/Graphics.h"

#include <algorithm>

SvgLines::SvgLines() = default;

SvgLines::~SvgLines() {
    detach();
}

void SvgLines::attach(TCanvas& canvas) {
    detach();
    m_canvas = &canvas;
    if (m_width != canvas.width() || m_height != canvas.height()) {
        m_width = canvas.width();
        m_height = canvas.height();
        // One pixel of margin all round: a step from outside onto the area.
        m_tilesAcross = (m_width + 2 + tileSide - 1) / tileSide;
        const std::int64_t down = (m_height + 2 + tileSide - 1) / tileSide;
        m_tiles.clear();
        m_tiles.resize(std::size_t(m_tilesAcross * down));
    }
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

std::size_t SvgLines::SegmentHash::operator()(const Segment& s) const {
    std::size_t h = 1469598103934665603ull;
    for (std::int64_t v : {s.a.x, s.a.y, s.b.x, s.b.y})
        h = (h ^ std::size_t(v)) * 1099511628211ull;
    return h;
}

// A line's pixels lie within the box of its ends: a box clear of the area
// draws nothing there.
bool SvgLines::offTheArea(Point from, Point to) const {
    if (m_width == 0) return false;
    return std::max(from.x, to.x) < 0 || std::min(from.x, to.x) >= m_width ||
           std::max(from.y, to.y) < 0 || std::min(from.y, to.y) >= m_height;
}

bool SvgLines::firstTime(Point from, Point to) {
    Segment s{from, to};
    if (to.y < from.y || (to.y == from.y && to.x < from.x)) s = {to, from};
    const std::int64_t dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const bool neighbour = dy >= 0 && dy <= 1 && dx >= -1 && dx <= 1;
    const std::int64_t cx = s.a.x + 1, cy = s.a.y + 1; // in the margined grid
    if (m_width == 0 || !neighbour || cx < 0 || cy < 0 || cx >= m_width + 2 || cy >= m_height + 2)
        return m_others.insert(s).second;
    const int bit = dy == 0 ? 0 : int(dx + 2); // right; down-left, down, down-right
    auto& tile = m_tiles[std::size_t((cy / tileSide) * m_tilesAcross + cx / tileSide)];
    if (!tile) tile = std::make_unique<std::uint8_t[]>(tileSide * tileSide);
    std::uint8_t& bits = tile[(cy % tileSide) * tileSide + cx % tileSide];
    if (bits & (1 << bit)) return false;
    bits |= std::uint8_t(1 << bit);
    return true;
}

void SvgLines::line(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    const Point from{x0, y0}, to{x1, y1};
    if (from == to) return;
    if (offTheArea(from, to) || !firstTime(from, to)) return;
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
    std::string out;
    out.reserve(256 + m_points.size() * 10);
    write(width, height, [&out](const std::string& part) { out += part; });
    return out;
}

void SvgLines::forEachPolyline(const std::function<void(const Polyline&)>& visit) const {
    Polyline line;
    for (std::size_t s = 0; s < m_starts.size(); ++s) {
        const std::size_t end = s + 1 < m_starts.size() ? m_starts[s + 1] : m_points.size();
        line.clear();
        for (std::size_t i = m_starts[s]; i < end; ++i)
            line.emplace_back(m_points[i].x, m_points[i].y);
        visit(line);
    }
}

void SvgLines::write(int width, int height,
                     const std::function<void(const std::string&)>& sink) const {
    const std::string w = std::to_string(width), h = std::to_string(height);
    std::string out;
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
        if (out.size() >= 64 * 1024) {
            sink(out);
            out.clear();
        }
    }
    out += "</g>\n</svg>\n";
    sink(out);
}
