#pragma once

#include "turtle/Geometry.h"

#include <bit>
#include <cmath>
#include <cstdint>

// The sine and cosine of a step's heading (in degrees) as the robot
// computes them, std::sin and std::cos of heading * RAD, kept for the
// headings met lately. Headings come back to the very same bits far more
// often than chance would have it: between two powers of two a turn by a
// given angle always adds the same rounded amount, so a path that turns
// back lands on headings it has had before. The key is the heading's bits,
// so a hit gives what the functions gave for exactly that number.
template <int log2Size = 10> class SineCache {
public:
    struct Entry {
        std::uint64_t bits;
        double sin, cos;
    };

    SineCache() {
        // Every slot starts as the heading 0, computed like any other.
        const Entry zero{std::bit_cast<std::uint64_t>(0.0), std::sin(0.0 * RAD),
                         std::cos(0.0 * RAD)};
        for (Entry& e : m_entries)
            e = zero;
    }

    const Entry& of(double heading) {
        const auto bits = std::bit_cast<std::uint64_t>(heading);
        Entry& e = m_entries[(bits * 0x9E3779B97F4A7C15u) >> (64 - log2Size)];
        if (e.bits != bits) [[unlikely]] {
            const double r = heading * RAD;
            e = {bits, std::sin(r), std::cos(r)};
            ++m_misses;
        }
        return e;
    }
    // How many headings were not found, in all.
    std::uint64_t misses() const { return m_misses; }

private:
    // 2^log2Size entries of 24 bytes; the default, 24 KiB, stays in the
    // nearest cache and holds the directions of the figures people draw.
    Entry m_entries[1 << log2Size];
    std::uint64_t m_misses = 0;
};
