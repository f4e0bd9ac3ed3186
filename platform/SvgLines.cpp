#include "platform/SvgLines.h"

#include "platform/Graphics.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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
    canvas.setLineSink(this);
}

void SvgLines::detach() {
    if (m_canvas) m_canvas->setLineSink(nullptr);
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

namespace {
// Pixels off the merged segment: the points merged, and those passed over
// on a pixel as on the way, together within a quarter pixel (a segment near
// both ends of a chord is as near every point of it).
constexpr double mergeReach = 0.2, onTheWay = 0.05;

// A told end where it rounds to its pixel, so that the line lies over the
// raster's; the pixel itself otherwise.
double exactOr(double exact, std::int64_t pixel) {
    return std::abs(exact - double(pixel)) <= 0.5 ? exact : double(pixel);
}

double cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}
} // namespace

// A segment from the corner stays within `mergeReach` of a point at
// distance d when its direction is within asin(reach / d) of the point's:
// the directions left for the segment narrow with each point merged, so
// that a merge costs the same however many points went before. Directions
// are unit vectors, compared by their cross products: the cone is always
// narrower than a half turn.
std::optional<SvgLines::Cone> SvgLines::mergesInto(Vertex to) const {
    const std::size_t n = m_points.size();
    if (n - m_starts.back() < 2) return std::nullopt;
    const Vertex a = m_points[n - 2], last = m_points[n - 1];
    const double tx = to.x - a.x, ty = to.y - a.y, qx = last.x - a.x, qy = last.y - a.y;
    const double length = std::sqrt(tx * tx + ty * ty), lastLength = std::sqrt(qx * qx + qy * qy);
    Cone cone = m_cone.value_or(Cone{});
    // On beyond every point passed, never back over them.
    if (!(length > std::max(cone.farthest, lastLength))) return std::nullopt;
    if (lastLength > mergeReach) {
        const double ux = qx / lastLength, uy = qy / lastLength;
        const double sine = mergeReach / lastLength, cosine = std::sqrt(1 - sine * sine);
        const double leftX = ux * cosine - uy * sine, leftY = ux * sine + uy * cosine;
        const double rightX = ux * cosine + uy * sine, rightY = uy * cosine - ux * sine;
        if (!cone.bounded) {
            cone = {leftX, leftY, rightX, rightY, 0, true};
        } else {
            // A point off to the side of the cone by a quarter turn or more
            // cannot lie near any segment it allows.
            if (!(ux * cone.leftX + uy * cone.leftY > 0 && ux * cone.rightX + uy * cone.rightY > 0))
                return std::nullopt;
            if (cross(cone.leftX, cone.leftY, leftX, leftY) < 0)
                cone.leftX = leftX, cone.leftY = leftY;
            if (cross(cone.rightX, cone.rightY, rightX, rightY) > 0)
                cone.rightX = rightX, cone.rightY = rightY;
        }
    }
    cone.farthest = std::max(cone.farthest, lastLength);
    if (cone.bounded &&
        !(cross(cone.rightX, cone.rightY, tx, ty) >= 0 &&
          cross(tx, ty, cone.leftX, cone.leftY) >= 0 && tx * cone.leftX + ty * cone.leftY > 0))
        return std::nullopt;
    return cone;
}

void SvgLines::line(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                    const TCanvas::ExactLine* exact) {
    const Point from{x0, y0}, to{x1, y1};
    if (from == to) return;
    if (offTheArea(from, to) || !firstTime(from, to)) return;
    const auto at = [](double x, double y, Point pixel) {
        return Vertex{exactOr(x, pixel.x), exactOr(y, pixel.y)};
    };
    const Vertex entered =
        exact ? at(exact->enteredX, exact->enteredY, from) : Vertex{double(x0), double(y0)};
    const Vertex end = exact ? at(exact->endX, exact->endY, to) : Vertex{double(x1), double(y1)};
    const bool goesOn = !m_points.empty() && m_lastPixel == from;
    m_lastPixel = to;
    if (!goesOn) {
        m_starts.push_back(m_points.size());
        m_points.push_back(entered);
        m_cone.reset();
    }
    // Where the robot went on its pixel before the line (a corner within
    // a pixel) is part of the way; points all but on the way straight to
    // the end (the steps of a run) need no look.
    if (exact && exact->onPixelCount > 0) {
        const Vertex last = m_points.back();
        const double dx = end.x - last.x, dy = end.y - last.y;
        const double slack = onTheWay * onTheWay * (dx * dx + dy * dy);
        bool straight = true;
        for (int i = 0; straight && i < exact->onPixelCount; ++i) {
            const double off =
                (exact->onPixel[2 * i] - last.x) * dy - (exact->onPixel[2 * i + 1] - last.y) * dx;
            straight = off * off <= slack;
        }
        for (int i = 0; !straight && i < exact->onPixelCount; ++i) {
            const Vertex p = at(exact->onPixel[2 * i], exact->onPixel[2 * i + 1], from);
            if (p.x != m_points.back().x || p.y != m_points.back().y) extend(p);
        }
    }
    extend(end);
}

void SvgLines::extend(Vertex to) {
    if (const std::optional<Cone> cone = mergesInto(to)) {
        m_cone = cone;
        m_points.back() = to;
        return;
    }
    m_cone.reset();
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

namespace {
// To a hundredth of a pixel, with a point in every locale, no zeros after it.
void appendCoordinate(std::string& out, double v) {
    char text[64];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 2);
    if (error != std::errc()) return out.append("0"), void();
    char* last = end;
    while (last > text && last[-1] == '0')
        --last;
    if (last > text && last[-1] == '.') --last;
    if (last - text == 2 && text[0] == '-' && text[1] == '0') return out.append("0"), void();
    out.append(text, last);
}
} // namespace

namespace {
// The part of a segment inside a rectangle, by Liang and Barsky: its ends
// as fractions of the way from a to b; none when it misses. Worked in
// quadruple precision, so that a segment between ends far off the picture
// (up to the 2^63 pixels a robot reaches) crosses it where it truly does.
struct Part {
    double x0, y0, x1, y1;
};
std::optional<Part> inside(double ax, double ay, double bx, double by, double left, double top,
                           double right, double bottom) {
    using Wide = __float128;
    const Wide dx = Wide(bx) - Wide(ax), dy = Wide(by) - Wide(ay);
    Wide from = 0, to = 1;
    // Each edge: p · t ≤ q keeps the point inside.
    const Wide p[4] = {-dx, dx, -dy, dy};
    const Wide q[4] = {Wide(ax) - Wide(left), Wide(right) - Wide(ax), Wide(ay) - Wide(top),
                       Wide(bottom) - Wide(ay)};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return std::nullopt;
            continue;
        }
        const Wide t = q[k] / p[k];
        if (p[k] < 0)
            from = std::max(from, t);
        else
            to = std::min(to, t);
        if (from > to) return std::nullopt;
    }
    auto at = [&](Wide t, double a, double b, Wide d) {
        if (t == 0) return a;
        if (t == 1) return b;
        return double(Wide(a) + t * d);
    };
    return Part{at(from, ax, bx, dx), at(from, ay, by, dy), at(to, ax, bx, dx), at(to, ay, by, dy)};
}
} // namespace

void SvgLines::write(int width, int height,
                     const std::function<void(const std::string&)>& sink) const {
    const std::string w = std::to_string(width), h = std::to_string(height);
    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    out += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"#fff\"/>\n";
    // A point on a pixel, whole or as the robot had it, stands at the
    // pixel's centre: the half-pixel shift.
    out += "<g fill=\"none\" stroke=\"#000\" stroke-width=\"1\" stroke-linecap=\"square\" "
           "stroke-linejoin=\"miter\" transform=\"translate(0.5 0.5)\">\n";
    // Lines are cut where they leave the picture, half a pixel beyond its
    // edge (their square ends then cover the edge's pixels as the line
    // would): renderers that work in single precision draw far points off
    // by many pixels, or nothing.
    const double left = -1, top = -1, right = width, bottom = height;
    std::size_t written = 0; // points in the polyline being written
    auto point = [&](double x, double y) {
        if (written == 0)
            out += "<polyline points=\"";
        else
            out += written % 8 ? ' ' : '\n';
        appendCoordinate(out, x);
        out += ',';
        appendCoordinate(out, y);
        ++written;
    };
    auto endPolyline = [&] {
        if (written > 0) out += "\"/>\n";
        written = 0;
        if (out.size() >= 64 * 1024) {
            sink(out);
            out.clear();
        }
    };
    auto within = [&](const Vertex& v) {
        return v.x >= left && v.x <= right && v.y >= top && v.y <= bottom;
    };
    for (std::size_t s = 0; s < m_starts.size(); ++s) {
        const std::size_t end = s + 1 < m_starts.size() ? m_starts[s + 1] : m_points.size();
        for (std::size_t i = m_starts[s]; i + 1 < end; ++i) {
            const Vertex& a = m_points[i];
            const Vertex& b = m_points[i + 1];
            if (within(a) && within(b)) {
                if (written == 0) point(a.x, a.y);
                point(b.x, b.y);
                continue;
            }
            const std::optional<Part> part = inside(a.x, a.y, b.x, b.y, left, top, right, bottom);
            if (!part || (part->x0 == part->x1 && part->y0 == part->y1)) {
                endPolyline();
                continue;
            }
            // Entered from outside: a polyline of its own from the edge.
            if (!within(a)) endPolyline();
            if (written == 0) point(part->x0, part->y0);
            point(part->x1, part->y1);
            if (!within(b)) endPolyline();
        }
        // A polyline of one point draws nothing, as before.
        if (end - m_starts[s] == 1 && within(m_points[m_starts[s]]))
            point(m_points[m_starts[s]].x, m_points[m_starts[s]].y);
        endPolyline();
    }
    out += "</g>\n</svg>\n";
    sink(out);
}
