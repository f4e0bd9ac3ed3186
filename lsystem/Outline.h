#pragma once

#include "lsystem/Figure.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lsystem {

// A figure's path as corners joined by straight lines, for a small picture
// of it: pixels from the start, y down, the start first.
struct Outline {
    struct Point {
        double x, y;
    };
    std::vector<Point> points;
    // Beyond sampledAbove letters only every stride-th corner is kept.
    std::size_t stride = 1;
    Figures figures;
};
constexpr std::uint64_t sampledAbove = 2'000'000;

// Walks the figure, and hands every letter on to `letters` when given;
// throws Cancelled once *cancel is set.
Outline outline(Figure& figure, const std::atomic<bool>* cancel = nullptr,
                LetterSink* letters = nullptr);

} // namespace lsystem
