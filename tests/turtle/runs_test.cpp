// A run of one letter walked in one step ends on the very bits the plain
// steps reach, one addition at a time.
#include "turtle/Geometry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

std::uint64_t bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

void expectPlainSteps(double x, double y, double dx, double dy, std::uint64_t n) {
    double px = x, py = y;
    for (std::uint64_t i = 0; i < n; ++i) {
        px = px + dx;
        py = py + dy;
    }
    double rx = x, ry = y;
    runs::stepRun(rx, ry, dx, dy, n);
    EXPECT_EQ(bits(rx), bits(px)) << rx << " against " << px;
    EXPECT_EQ(bits(ry), bits(py)) << ry << " against " << py;
}

void expectPlainTurns(double heading, double by, std::uint64_t n) {
    double plain = heading;
    for (std::uint64_t i = 0; i < n; ++i)
        plain = nearHeading(plain + by);
    const double run = runs::turnRun(heading, by, n);
    EXPECT_EQ(bits(run), bits(plain)) << run << " against " << plain;
}

constexpr double tiny = std::numeric_limits<double>::denorm_min();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(Runs, StepsEndWhereThePlainStepsDo) {
    struct Case {
        const char* name;
        double x, y, dx, dy;
        std::uint64_t n;
    } cases[] = {
        {"short runs", 524, 330, 0.1, -0.05, 1},
        {"three", 524, 330, 0.1, -0.05, 3},
        {"four", 524, 330, 0.1, -0.05, 4},
        {"crossing 512 and 1024", 500, 330, 0.1, 0.0, 10000},
        {"toward zero, across many edges", 700, 600, -0.07, -0.06, 20000},
        {"from zero", 0, -0.0, 0.1, -0.1, 5000},
        {"through zero to the other sign", -3, 2, 0.7, -0.3, 100},
        {"negative, away from zero", -1.5, -1000, -0.013, -0.9, 60000},
        {"no x change at all", 524, 330, 0, -0.1, 100000},
        {"a negative zero step", 524, 330, -0.0, 0.1, 1000},
        {"a step below half a spacing", 1e16, 3e17, 0.3, 1.0, 10000},
        {"a tie: half a spacing", 1.0, 3.0, 0x1p-53, 0x1p-52, 10000},
        {"a tie, odd multiple", 1.0 + 0x1p-52, 2.0, 3 * 0x1p-53, -3 * 0x1p-53, 10000},
        {"subnormal start", tiny, -tiny, 1e-310, -1e-310, 1000},
        {"subnormal steps", 1e-300, 1e-305, tiny, 5 * tiny, 1000},
        {"huge", 1e300, -1e300, 1e290, -3e289, 1000},
        {"to infinity", 1.7e308, 1, 1e306, 1, 100},
        {"infinity", inf, -inf, 0.1, 0.1, 100},
        {"NaN", std::nan(""), 1, 0.1, 0.1, 100},
        {"a long run", 0.5, 1e-3, 1e-9, 3e-8, 10'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPlainSteps(c.x, c.y, c.dx, c.dy, c.n);
    }
}

TEST(Runs, TurnsEndWhereThePlainTurnsDo) {
    struct Case {
        const char* name;
        double heading, by;
        std::uint64_t n;
    } cases[] = {
        {"short", 10, 0.06, 2},
        {"up through 360", 350, 0.7, 100},
        {"down through 0", 10, -0.3, 1000},
        {"from 0", 0, 0.06, 10000},
        {"from 0 down", 0, -0.06, 10000},
        {"many turns round", 123.4, 0.072, 100000},
        {"a turn below half a spacing", 200, 1e-20, 1000},
        {"a wrap that lands in its binade", 200, 300, 50},
        {"just under 360", 359.99999999999994, 1e-14, 10},
        {"near a whole turn each", 1, 359.9, 1000},
        {"a tie", 1.0, 0x1p-53, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPlainTurns(c.heading, c.by, c.n);
    }
}

TEST(Runs, RandomRunsEndWhereThePlainOnesDo) {
    std::mt19937_64 random(20261218);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 2000; ++i) {
        SCOPED_TRACE(i);
        const double scale = std::ldexp(1.0, int(random() % 40) - 20);
        const double x = unit(random) * 2000 * scale, y = unit(random) * 2000;
        const double dx = unit(random) * scale, dy = unit(random) * 0.1;
        expectPlainSteps(x, y, dx, dy, random() % 20000);
        const double heading = (unit(random) + 1) * 180;
        expectPlainTurns(heading == 360 ? 0 : heading, unit(random) * (i % 2 ? 359 : 0.1),
                         random() % 20000);
    }
}

} // namespace
