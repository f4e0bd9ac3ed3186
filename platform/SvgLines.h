#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TCanvas;

// The lines a canvas draws, kept as polylines through the pixels they join,
// and written as SVG that lies exactly over the raster: each point at its
// pixel's centre. Steps that run on in one direction are merged into one
// segment; a step that stays on its pixel is never drawn, so never kept.
class SvgLines {
public:
    ~SvgLines();
    void attach(TCanvas& canvas); // from now on, every line the canvas draws
    void detach();

    void line(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
    std::size_t pointCount() const { return m_points.size(); }

    // The whole document: a white area of this size, black strokes 1 wide.
    std::string document(int width, int height) const;

private:
    struct Point {
        std::int64_t x, y;
        bool operator==(const Point&) const = default;
    };
    std::vector<Point> m_points;
    std::vector<std::size_t> m_starts; // where each polyline begins in m_points
    TCanvas* m_canvas = nullptr;
};
