#pragma once

#include "platform/Rounding.h"
#include "turtle/RobotUnit.h"
#include "turtle/SineCache.h"
#include "turtle/VectorSine.h"

#include <cmath>
#include <cstdint>

// Steps and turns of a plain robot (of class TRobot itself, pen down) in a
// tight loop: the robot's position and heading live in the walk, and the
// pixels its steps reach are queued and drawn a batch at a time.
//
// The result is the robot's own, step for step: the same arithmetic, the
// same lines in the same order, and the robot holds its final state once
// the walk ends, on every path. It pays off because whether a step leaves
// its pixel is known only after its sine and cosine; deciding that in a
// batch keeps a wrong guess from throwing away the work on the steps after.
//
// Nothing may draw on the surface or look at the robot while a walk is on.
class BatchedWalk {
public:
    // A robot that overrides any operation must get every call itself.
    static bool canWalk(const TRobot& robot);

    // The sines of steps in a row are taken in vector lanes (`lanes`) while
    // the remembered ones mostly miss; with none, always one by one.
    explicit BatchedWalk(TRobot& robot, const VectorSine& lanes = vectorSine());
    // Takes the steps still waiting for their sines, draws what is queued and
    // hands the state back; what a step throws comes out of here, with the
    // robot where it stood before that step. Called before the walk ends
    // unless it ends with an error on its way out.
    void finish();
    ~BatchedWalk(); // finish(), an error of a step dropped
    BatchedWalk(const BatchedWalk&) = delete;
    BatchedWalk& operator=(const BatchedWalk&) = delete;

    void FD(double D) {
        if (m_inLanes) return pend(D, 1);
        if (m_pending) [[unlikely]]
            takeSteps();
        FDNow(D);
    }
    void RT(double ANGLE) { turn(m_h + ANGLE); }
    void LT(double ANGLE) { turn(m_h - ANGLE); }

    // n steps or turns in a row, exactly as n calls of FD, RT or LT: where a
    // run's arithmetic is steady (see runs::stepRun), only the steps that
    // reach another pixel are queued, since a line to the same pixel draws
    // nothing.
    void FDRun(double D, std::uint64_t n) {
        if (m_inLanes) return pend(D, n);
        if (m_pending) [[unlikely]]
            takeSteps();
        FDRunNow(D, n);
    }
    void RTRun(double ANGLE, std::uint64_t n) { turnRun(ANGLE, n); }
    void LTRun(double ANGLE, std::uint64_t n) { turnRun(-ANGLE, n); }

    // The walk as a loop over many letters sees it, which asks once a block
    // which of the two it is: its steps taken at once with remembered sines,
    // or waiting for their sines in lanes. Each is FD and FDRun without the
    // question. (Steps may still wait after the lanes' stretch ended within
    // a block: now() takes them first.)
    bool inLanes() const { return m_inLanes; }
    struct Now {
        BatchedWalk& walk;
        void FD(double D) { walk.FDNow(D); }
        void FDRun(double D, std::uint64_t n) { walk.FDRunNow(D, n); }
        void RT(double ANGLE) { walk.RT(ANGLE); }
        void LT(double ANGLE) { walk.LT(ANGLE); }
        void RTRun(double ANGLE, std::uint64_t n) { walk.RTRun(ANGLE, n); }
        void LTRun(double ANGLE, std::uint64_t n) { walk.LTRun(ANGLE, n); }
    };
    struct InLanes {
        BatchedWalk& walk;
        void FD(double D) { walk.pend(D, 1); }
        void FDRun(double D, std::uint64_t n) { walk.pend(D, n); }
        void RT(double ANGLE) { walk.RT(ANGLE); }
        void LT(double ANGLE) { walk.LT(ANGLE); }
        void RTRun(double ANGLE, std::uint64_t n) { walk.RTRun(ANGLE, n); }
        void LTRun(double ANGLE, std::uint64_t n) { walk.LTRun(ANGLE, n); }
    };
    Now now();

private:
    void FDNow(double D) {
        const auto& h = m_sines.of(m_h);
        const auto [x, y] = stepEnd(m_x, m_y, D, h.sin, h.cos);
        if (!m_started) [[unlikely]]
            return firstStep(x, y);
        const std::int64_t px = roundToInt64(x), py = roundToInt64(y);
        m_x = x;
        m_y = y;
        queue(px, py, x, y);
    }
    void FDRunNow(double D, std::uint64_t n);

    // Breaks between batches cost a little each; 16 KiB of queue still
    // stays in the nearest cache.
    static constexpr int batchSize = 1024;
    // A pixel a step reached, and where exactly the step ended.
    struct Pixel {
        std::int64_t x, y;
        double exactX, exactY;
    };

    // Steps whose headings are known and whose sines are not yet: a turn
    // never looks at where the robot stands, so the sines of many steps go
    // through the vector lanes together, and the steps are then taken in
    // their order. Only while the remembered sines mostly miss.
    static constexpr int pendingSteps = 64;
    static constexpr int stepsFirstInLanes = 4096;
    void pend(double D, std::uint64_t n) {
        m_stepHeading[m_pending] = m_h;
        m_stepLength[m_pending] = D;
        m_stepCount[m_pending] = n;
        if (++m_pending == pendingSteps) [[unlikely]]
            takeSteps();
    }
    void takeSteps();
    void takeSteps(int count, int& i);
    void handBack();
    // A turn that throws (to an infinite heading) does so after the steps
    // before it, as when each was taken at once.
    // Near [0, 360) a turn is nearHeading's, as normalHeading's own test
    // would find; anywhere else normalHeading's (which may throw).
    void turn(double to) {
        if (to >= -360.0 && to < 720.0) [[likely]] {
            m_h = nearHeading(to);
            return;
        }
        turnFar(to);
    }
    void turnFar(double to);
    void checkSines();
    void runAlong(double D, std::uint64_t n, double sinH, double cosH);

    void firstStep(double x, double y);
    void drawQueued();
    void stepBy(double dx, double dy) {
        const double x = m_x + dx, y = m_y + dy;
        const std::int64_t px = roundToInt64(x), py = roundToInt64(y);
        m_x = x;
        m_y = y;
        queue(px, py, x, y);
    }
    void queue(std::int64_t px, std::int64_t py, double x, double y) {
        m_queue[m_queued++] = {px, py, x, y};
        if (m_queued == batchSize) [[unlikely]]
            drawQueued();
    }
    void turnRun(double by, std::uint64_t n);
    void keepOnPixel(double x, double y);

    TRobot& m_robot;
    TCanvas* m_canvas = nullptr;
    double m_x, m_y, m_h;
    // Exactly where the pen came onto its pixel, and the points it reached
    // there after: the first ones and the last, so many at most.
    static constexpr int onPixelKept = 8;
    double m_enteredX = 0, m_enteredY = 0;
    double m_onPixel[2 * onPixelKept];
    int m_onPixelCount = 0;
    bool m_started = false;
    int m_queued = 0;
    Pixel m_queue[batchSize];
    SineCache<> m_sines;
    const VectorSine m_lanes;
    bool m_inLanes;
    std::uint64_t m_missedBefore = 0;
    std::int64_t m_stepsInLanes;
    int m_pending = 0;
    double m_stepHeading[pendingSteps], m_stepLength[pendingSteps];
    std::uint64_t m_stepCount[pendingSteps];
    double m_stepRadians[pendingSteps], m_stepSin[pendingSteps], m_stepCos[pendingSteps];
};

inline BatchedWalk::Now BatchedWalk::now() {
    takeSteps();
    return Now{*this};
}
