#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class TCanvas;

// The lines a canvas draws, kept as polylines through the pixels they join,
// and written as SVG that lies exactly over the raster: each point at its
// pixel's centre. Steps that run on in one direction are merged into one
// segment; a step that stays on its pixel is never drawn, so never kept.
// A line drawn again, either way, is kept once, and a line that cannot touch
// the canvas's area is not kept: what is held grows with the lines on the
// picture, not with the steps that drew them.
class SvgLines {
public:
    SvgLines();
    ~SvgLines();
    void attach(TCanvas& canvas); // from now on, every line the canvas draws
    void detach();

    void line(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
    std::size_t pointCount() const { return m_points.size(); }

    // Every polyline kept, as the pixels it joins in turn.
    using Polyline = std::vector<std::pair<std::int64_t, std::int64_t>>;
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
    // True the first time a line between these pixels is seen.
    bool firstTime(Point from, Point to);
    bool offTheArea(Point from, Point to) const;

    std::vector<Point> m_points;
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
