#pragma once

#include "platform/Graphics.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

// The lines a canvas draws, kept as polylines and written as SVG that lies
// over the raster. A point is where the line truly ends when its drawer
// told the canvas (a robot's own coordinates, which round to the pixel),
// else its pixel; in the SVG a pixel's point is at the pixel's centre.
// Steps that lie on one straight line, within a quarter of a pixel, are
// merged into one segment; a step that stays on its pixel is never drawn,
// so never kept. A line drawn again between the same pixels, either way, is
// kept once, and a line that cannot touch the canvas's area is not kept:
// what is held grows with the lines on the picture, not with the steps that
// drew them.
class SvgLines : public TCanvas::LineSink {
public:
    SvgLines();
    ~SvgLines() override;
    void attach(TCanvas& canvas); // from now on, every line the canvas draws
    void detach();

    // A line between these pixels; `exact` where it truly lies, when known.
    void line(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
              const TCanvas::ExactLine* exact = nullptr) override;
    std::size_t pointCount() const { return m_points.size(); }

    // Every polyline kept, as the points it joins in turn.
    using Polyline = std::vector<std::pair<double, double>>;
    void forEachPolyline(const std::function<void(const Polyline&)>& visit) const;

    // The whole document: a white area of this size, black strokes 1 wide.
    std::string document(int width, int height) const;
    // The same, handed out a part at a time.
    void write(int width, int height, const std::function<void(const std::string&)>& out) const;

private:
    struct Point {
        std::int64_t x, y;
        bool operator==(const Point&) const = default;
    };
    struct Segment {
        Point a, b; // a before b
        bool operator==(const Segment&) const = default;
    };
    struct SegmentHash {
        std::size_t operator()(const Segment& s) const;
    };
    struct Vertex {
        double x, y;
    };
    // True the first time a line between these pixels is seen.
    bool firstTime(Point from, Point to);
    bool offTheArea(Point from, Point to) const;
    // The directions from the last corner a segment may take and stay near
    // every point merged into it (between its right and left edges, unit
    // vectors; any while not bounded), and how far the farthest of those
    // points is.
    struct Cone {
        double leftX = 0, leftY = 0, rightX = 0, rightY = 0, farthest = 0;
        bool bounded = false;
    };
    // Whether the polyline's last point may move on to `to`, the points it
    // passed on the way still within a quarter pixel of the one segment:
    // the directions left then.
    std::optional<Cone> mergesInto(Vertex to) const;
    // The polyline goes on to `to`, merged into its last segment where it may.
    void extend(Vertex to);

    std::vector<Vertex> m_points;
    Point m_lastPixel{0, 0};           // where the last line kept ends
    std::optional<Cone> m_cone;        // of the last segment, once a point is merged into it
    std::vector<std::size_t> m_starts; // where each polyline begins in m_points
    TCanvas* m_canvas = nullptr;
    // The area the lines are drawn on, once attached; unbounded before.
    std::int64_t m_width = 0, m_height = 0;
    // Steps to a neighbour pixel near the area: four bits a pixel (right,
    // down-left, down, down-right of the upper or left end), in tiles made
    // as they are first touched.
    static constexpr int tileSide = 64;
    std::int64_t m_tilesAcross = 0;
    std::vector<std::unique_ptr<std::uint8_t[]>> m_tiles;
    std::unordered_set<Segment, SegmentHash> m_others; // every other line
};
