#include "turtle/BatchedWalk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

bool BatchedWalk::canWalk(const TRobot& robot) {
    return typeid(robot) == typeid(TRobot) && robot.isDown();
}

// The first steps take their sines in lanes, the remembered ones not yet
// known; then the remembered ones are tried.
BatchedWalk::BatchedWalk(TRobot& robot, const VectorSine& lanes)
    : m_robot(robot), m_x(robot.X()), m_y(robot.Y()), m_h(robot.H()), m_lanes(lanes),
      m_inLanes(bool(lanes)), m_stepsInLanes(stepsFirstInLanes) {}

// The robot's own operations, not its overrides (it has none), hand the
// state back: the position where the last line ended, its pixel that line's
// end, the heading turned (already in [0, 360), so SETH keeps it).
void BatchedWalk::finish() {
    takeSteps();
    drawQueued();
    handBack();
}

BatchedWalk::~BatchedWalk() {
    try {
        takeSteps();
    } catch (...) {
        // Only on the way out with an error: the robot stays where it stood
        // before the step that threw.
    }
    drawQueued();
    handBack();
}

void BatchedWalk::handBack() {
    // Bit for bit: -0 is not 0.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    if (!same(m_x, m_robot.X()) || !same(m_y, m_robot.Y())) m_robot.TRobot::MOVEXY(m_x, m_y);
    if (!same(m_h, m_robot.H())) m_robot.TRobot::SETH(m_h);
}

// The robot takes the first step itself, which sets the pen up on the
// canvas and moves it to the robot's pixel; every later step only draws on.
void BatchedWalk::firstStep(double x, double y) {
    const double fromX = m_robot.X(), fromY = m_robot.Y();
    m_robot.TRobot::SETXY(x, y);
    m_x = x;
    m_y = y;
    const bool stayed =
        roundToInt64(x) == roundToInt64(fromX) && roundToInt64(y) == roundToInt64(fromY);
    m_enteredX = stayed ? fromX : x;
    m_enteredY = stayed ? fromY : y;
    m_onPixelCount = 0;
    if (stayed) keepOnPixel(x, y);
    m_canvas = &MYIMAGE->Canvas();
    m_started = true;
}

void BatchedWalk::takeSteps() {
    if (m_pending == 0) return;
    const int count = m_pending;
    for (int i = 0; i < count; ++i)
        m_stepRadians[i] = m_stepHeading[i] * RAD;
    m_lanes.batch(m_stepRadians, m_stepSin, m_stepCos, std::size_t(count));
    m_pending = 0;
    int i = 0;
    try {
        takeSteps(count, i);
    } catch (...) {
        // As if the letters after this step had not been read yet.
        m_h = m_stepHeading[i];
        throw;
    }
    // After a while the remembered sines are tried again.
    m_stepsInLanes -= count;
    if (m_stepsInLanes <= 0) m_inLanes = false;
}

void BatchedWalk::takeSteps(int count, int& i) {
    for (; i < count; ++i) {
        if (m_stepCount[i] != 1) {
            // A short run, as runAlong() takes it: one addition a step.
            if (m_stepCount[i] < 4 && m_started) {
                const double dx = m_stepLength[i] * m_stepSin[i],
                             dy = -(m_stepLength[i] * m_stepCos[i]);
                for (std::uint64_t k = 0; k < m_stepCount[i]; ++k)
                    stepBy(dx, dy);
                continue;
            }
            runAlong(m_stepLength[i], m_stepCount[i], m_stepSin[i], m_stepCos[i]);
            continue;
        }
        const auto [x, y] = stepEnd(m_x, m_y, m_stepLength[i], m_stepSin[i], m_stepCos[i]);
        if (!m_started) [[unlikely]] {
            firstStep(x, y);
            continue;
        }
        const std::int64_t px = roundToInt64(x), py = roundToInt64(y);
        m_x = x;
        m_y = y;
        queue(px, py, x, y);
    }
}

// Looked at with each batch drawn, not at every step (which would cost the
// steps a count): where more than one step in four of the batch missed its
// remembered sine, the next steps take theirs in lanes.
void BatchedWalk::checkSines() {
    const std::uint64_t missed = m_sines.misses() - m_missedBefore;
    m_missedBefore = m_sines.misses();
    if (m_lanes && !m_inLanes && missed * 4 > std::uint64_t(m_queued)) {
        m_inLanes = true;
        m_stepsInLanes = 64 * batchSize;
    }
}

void BatchedWalk::turnFar(double to) {
    takeSteps();
    m_h = normalHeading(to);
}

void BatchedWalk::drawQueued() {
    checkSines();
    if (m_canvas && m_canvas->observed()) {
        // Each line as it truly lies: from where the pen came onto its
        // pixel, through where it last stood there, to the step's end.
        for (int i = 0; i < m_queued; ++i) {
            const Pixel& p = m_queue[i];
            if (p.x == m_canvas->penX() && p.y == m_canvas->penY()) {
                keepOnPixel(p.exactX, p.exactY);
                continue;
            }
            m_canvas->setExactLine(
                {m_enteredX, m_enteredY, m_onPixel, m_onPixelCount, p.exactX, p.exactY});
            m_canvas->LineTo(p.x, p.y);
            m_enteredX = p.exactX;
            m_enteredY = p.exactY;
            m_onPixelCount = 0;
        }
    } else {
        for (int i = 0; i < m_queued; ++i)
            m_canvas->LineTo(m_queue[i].x, m_queue[i].y);
    }
    m_queued = 0;
}

// Past the room kept, the last point takes the last place: the first
// points and the latest are what a line told exactly goes through.
void BatchedWalk::keepOnPixel(double x, double y) {
    const int at = std::min(m_onPixelCount, onPixelKept - 1);
    m_onPixel[2 * at] = x;
    m_onPixel[2 * at + 1] = y;
    m_onPixelCount = at + 1;
}

namespace {
// Far inside the range the pixels are rounded in, and where a half is exact.
constexpr double steadyLimit = 0x1p52;

// The first of the steps j + 1 .. k (from v0, each adding delta exactly)
// whose value rounds to another pixel than `pixel`; k + 1 when none does.
// The pixel moves one way only, so the first change is found by halving,
// from a guess of where the value crosses the pixel's edge.
std::uint64_t nextPixel(double v0, double delta, std::uint64_t j, std::int64_t pixel,
                        std::uint64_t k) {
    if (delta == 0) return k + 1;
    const auto at = [&](std::uint64_t i) { return roundToInt64(v0 + double(i) * delta); };
    const double edge = double(pixel) + (delta > 0 ? 0.5 : -0.5);
    const double guess = (edge - (v0 + double(j) * delta)) / delta;
    std::uint64_t hi =
        guess >= double(k - j) ? k : j + std::max<std::uint64_t>(1, std::uint64_t(guess) + 1);
    if (at(hi) == pixel) {
        if (hi == k) return k + 1;
        // The guess fell short: out in doubling strides.
        std::uint64_t stride = 1;
        std::uint64_t lo = hi;
        for (;;) {
            hi = std::min(k, lo + stride);
            if (at(hi) != pixel) break;
            if (hi == k) return k + 1;
            lo = hi;
            stride *= 2;
        }
        j = lo;
    } else if (hi > j + 2 && at(hi - 2) == pixel) {
        j = hi - 2;
    }
    // at(j) is the pixel, at(hi) is not.
    while (hi - j > 1) {
        const std::uint64_t mid = j + (hi - j) / 2;
        (at(mid) == pixel ? j : hi) = mid;
    }
    return hi;
}
} // namespace

void BatchedWalk::FDRunNow(double D, std::uint64_t n) {
    const auto& h = m_sines.of(m_h);
    runAlong(D, n, h.sin, h.cos);
}

void BatchedWalk::runAlong(double D, std::uint64_t n, double sinH, double cosH) {
    if (!m_started) {
        const auto [x, y] = stepEnd(m_x, m_y, D, sinH, cosH);
        firstStep(x, y);
        --n;
    }
    // FD's x + D·sin and y − D·cos, as additions.
    const double dx = D * sinH, dy = -(D * cosH);
    while (n >= 4) {
        stepBy(dx, dy);
        const double x1 = m_x, y1 = m_y;
        stepBy(dx, dy);
        const double x2 = m_x, y2 = m_y;
        stepBy(dx, dy);
        n -= 3;
        const double x3 = m_x, y3 = m_y;
        std::uint64_t k = std::min({n, runs::steadyFor(x1, x2, x3), runs::steadyFor(y1, y2, y3)});
        if (k == 0) continue;
        const double ddx = x3 - x2, ddy = y3 - y2;
        const double endX = x3 + double(k) * ddx, endY = y3 + double(k) * ddy;
        if (!(std::abs(x3) < steadyLimit && std::abs(y3) < steadyLimit &&
              std::abs(endX) < steadyLimit && std::abs(endY) < steadyLimit))
            continue;
        // Only where the pixel changes: every other step draws nothing.
        std::int64_t px = roundToInt64(x3), py = roundToInt64(y3);
        for (std::uint64_t j = 0;;) {
            const std::uint64_t next =
                std::min(nextPixel(x3, ddx, j, px, k), nextPixel(y3, ddy, j, py, k));
            if (next > k) break;
            j = next;
            const double x = x3 + double(j) * ddx, y = y3 + double(j) * ddy;
            px = roundToInt64(x);
            py = roundToInt64(y);
            queue(px, py, x, y);
        }
        m_x = endX;
        m_y = endY;
        // Where the stretch ends, on the pixel last reached: no line on the
        // raster, but where a line told exactly starts from.
        queue(px, py, endX, endY);
        n -= k;
    }
    for (; n > 0; --n)
        stepBy(dx, dy);
}

void BatchedWalk::turnRun(double by, std::uint64_t n) {
    // Where LT and RT are nearHeading's turn: a heading in [0, 360) and a
    // turn of less than a whole one.
    if (m_h >= 0 && m_h < 360 && std::abs(by) < 360) {
        m_h = runs::turnRun(m_h, by, n);
        return;
    }
    // These may throw (to an infinite heading): after the steps before.
    takeSteps();
    for (; n > 0; --n)
        m_h = normalHeading(m_h + by);
}
