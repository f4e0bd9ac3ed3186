#include "replay/CalibrationPlan.h"

#include "platform/TextFile.h"
#include "turtle/Geometry.h"

#include <cmath>

double CalibrationPlan::angle(int I) {
    return I / 1000.0;
}

// Ascending, with both ends included; chooseNearest relies on this order for its ties.
std::vector<double> CalibrationPlan::angles() {
    std::vector<double> all;
    for (int I = firstAngle; I <= lastAngle; ++I)
        all.push_back(angle(I));
    return all;
}

AngleChoice chooseNearest(const CandidateReplays& replays, double targetX, double targetY) {
    const std::vector<double> angles = CalibrationPlan::angles();
    double MIN = CalibrationPlan::firstBest;
    double ANGLE = 0;
    bool chosen = false;
    // When no candidate ends within MIN's first 1000 pixels, the one that
    // ends nearest still wins (the smaller angle on ties); when no distance
    // is a number at all, the smallest candidate stands.
    double nearest = INFINITY;
    double nearestAngle = angles.front();
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const RobotPose& end = replays.ends[i];
        const double d = pointDistance(end.x, end.y, targetX, targetY);
        // Strictly less, so the earlier, smaller angle keeps a tie: distances 5, 3, 3 choose the
        // second candidate. A NaN distance fails both tests and is passed over.
        if (d < MIN) {
            MIN = d;
            ANGLE = angles[i];
            chosen = true;
        }
        if (d < nearest) {
            nearest = d;
            nearestAngle = angles[i];
        }
    }
    if (!chosen) {
        ANGLE = nearestAngle;
        MIN = nearest;
    }
    // The last pose is that of the largest angle, whichever angle won; ends must not be empty.
    return {ANGLE, MIN, replays.stepped, replays.ends.back()};
}

AngleChoice chooseAngle(const std::string& fileName, double startX, double startY,
                        double startHeading, double targetX, double targetY, ReadMonitor* monitor,
                        WorkerPool* pool) {
    // If opening or replaying throws, F's destructor closes the descriptor.
    TTextFile F(monitor);
    F.Reset(fileName);
    const CandidateReplays replays = replayCandidates(
        F, startX, startY, startHeading, CalibrationPlan::step, CalibrationPlan::angles(), pool);
    F.Close();
    return chooseNearest(replays, targetX, targetY);
}

AngleChoice chooseAngle(const BlockSource& source, double startX, double startY,
                        double startHeading, double targetX, double targetY, WorkerPool* pool) {
    return chooseNearest(replayCandidates(source, startX, startY, startHeading,
                                          CalibrationPlan::step, CalibrationPlan::angles(), nullptr,
                                          pool),
                         targetX, targetY);
}
