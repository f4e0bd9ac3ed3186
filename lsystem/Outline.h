#pragma once

#include "lsystem/Figure.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lsystem {

// A figure's path as corners joined by straight lines, for a small picture
// of it: pixels from the start, y down, the start first. Consecutive corners
// in one square of a grid of `cell` pixels are kept as the last of them, so
// that the lines stray from the path by less than a square's diagonal. The
// grid starts finer than any preview's pixel and grows only for a path that
// would keep more than mostPoints corners.
struct Outline {
    struct Point {
        double x, y;
    };
    std::vector<Point> points;
    double cell = 0;
    Figures figures;
};
constexpr double firstCell = 0.5;
constexpr std::size_t mostPoints = 1 << 18;

// Walks the figure, and hands every letter on to `letters` when given;
// throws Cancelled once *cancel is set.
Outline outline(Figure& figure, const std::atomic<bool>* cancel = nullptr,
                LetterSink* letters = nullptr);

} // namespace lsystem
